// The Windows prompt reads whole lines from the console, whose own line
// editing and history (arrows, F7, Esc) serve the person typing; completion is
// Tab in readline's world only.
#include "LineReader.h"

#include <iostream>

#include "WindowsSupport.h"

namespace {

// The program's text is UTF-8 on every system; a console then shows it as such
// (a pipe or file takes the bytes as they are).
[[maybe_unused]] const bool GConsoleIsUtf8 = [] {
  SetConsoleOutputCP(CP_UTF8);
  return true;
}();

class TConsoleLineReader : public TLineReader {
 public:
  bool ReadLine(const String& Prompt, String& Line) override {
    std::cout << std::flush;
    WriteConsole(Prompt);
    std::wstring Text;
    wchar_t Buffer[512];
    for (;;) {
      DWORD Got = 0;
      if (!ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), Buffer, 512, &Got, nullptr)) return false;
      // Ctrl-C ends the read with nothing; the line typed so far is dropped.
      if (Got == 0) {
        if (GetLastError() == ERROR_OPERATION_ABORTED) return false;
        WriteConsole("\n");
        Text.clear();
        WriteConsole(Prompt);
        continue;
      }
      Text.append(Buffer, Got);
      if (Text.back() == L'\n') break;
    }
    while (!Text.empty() && (Text.back() == L'\n' || Text.back() == L'\r')) Text.pop_back();
    // Ctrl-Z at the start of a line is the console's end of input.
    if (Text.size() == 1 && Text[0] == 0x1A) return false;
    Line = Win32::Narrow(Text);
    return true;
  }

  bool IsInteractive() const override { return true; }

 private:
  static void WriteConsole(const String& Text) {
    std::wstring Wide = Win32::Widen(Text);
    DWORD Put = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), Wide.data(), static_cast<DWORD>(Wide.size()),
                  &Put, nullptr);
  }
};

}  // namespace

// The signature is readline's half's, which keeps the completion source; the
// console completes nothing.
std::unique_ptr<TLineReader> MakeTerminalLineReader(
    TCompletionSource) {  // NOLINT(performance-unnecessary-value-param)
  return std::make_unique<TConsoleLineReader>();
}
