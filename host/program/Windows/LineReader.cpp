// The Windows prompt reads whole lines from the console, whose own line
// editing and history (arrows, F7, Esc) serve the person typing; completion is
// Tab in readline's world only. Script and piped input read as on Linux.
#include "LineReader.h"

#include <iostream>
#include <istream>
#include <ostream>

#include "WindowsSupport.h"

TLineReader::~TLineReader() = default;

namespace {

// The program's text is UTF-8 on every system; a console then shows it as such
// (a pipe or file takes the bytes as they are).
[[maybe_unused]] const bool GConsoleIsUtf8 = [] {
  SetConsoleOutputCP(CP_UTF8);
  return true;
}();

class TStreamLineReader : public TLineReader {
 public:
  TStreamLineReader(std::istream& In, std::ostream* Echo) : FIn(In), FEcho(Echo) {}

  bool ReadLine(const String& Prompt, String& Line) override {
    if (!std::getline(FIn, Line)) {
      return false;
    }
    if (FFirst) {
      FFirst = false;
      if (Line.rfind("\xEF\xBB\xBF", 0) == 0) {
        Line.erase(0, 3);
      }
    }
    // Scripts written on Windows end their lines with CR LF.
    if (!Line.empty() && Line.back() == '\r') {
      Line.pop_back();
    }
    if (FEcho != nullptr) {
      // Blank and comment lines read as the transcript's own text, not as
      // commands typed at the prompt.
      size_t First = Line.find_first_not_of(" \t");
      bool Narrative = First == String::npos || Line[First] == '#';
      *FEcho << (Narrative ? String() : Prompt) << Line << '\n' << std::flush;
    }
    return true;
  }

  bool IsInteractive() const override { return false; }

 private:
  std::istream& FIn;
  std::ostream* FEcho;
  bool FFirst = true;
};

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

std::unique_ptr<TLineReader> MakeTerminalLineReader(TCompletionSource) {
  return std::make_unique<TConsoleLineReader>();
}

std::unique_ptr<TLineReader> MakeStreamLineReader(std::istream& In, std::ostream* Echo) {
  return std::make_unique<TStreamLineReader>(In, Echo);
}
