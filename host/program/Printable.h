#pragma once
// Text from files and from the add-in, made safe to put on a terminal: a
// message quoting a garbage file must not move the cursor, clear the screen or
// ring the bell. Control characters (but the line break between a message's
// lines), DEL, the C1 controls and bytes that are not UTF-8 are shown escaped:
//   Printable("a\x1B[2Jb")          => a\x1B[2Jb   (ESC written as four characters)
//   Printable("Can't load x.\nwhy")  => unchanged
//   Printable("\xC2\x9B")           => \u009B
//   Printable("\xFF")                => \xFF
#include <string>

using String = std::string;

String Printable(const String& Text);
