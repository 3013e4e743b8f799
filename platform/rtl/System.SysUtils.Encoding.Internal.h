#pragma once
// What the portable and the system parts of the text encodings share; not for
// callers outside the platform.
#include <atomic>

// The ANSI code page in force (SetAnsiCodePage checks it first).
std::atomic<int>& AnsiCodePageSetting();
// Whether the system converts that code page.
bool SystemKnowsCodePage(int CodePage);
