// The .reg file as regedit reads and writes it, so that the hive the stand-in
// IDE keeps can be imported into a real registry and a real export loaded here.
#include <cstdio>
#include <optional>
#include <utility>

#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.Internal.h"
#include "System.Win.Registry.RegText.h"
#include "System.Win.Registry.ValueData.h"
#include "System.Win.Registry.h"

namespace {

using namespace Registry;
using namespace Registry::Detail;

const char* const Header5 = "Windows Registry Editor Version 5.00";
const char* const Header4 = "REGEDIT4";
const char* const RootName = "HKEY_CURRENT_USER";

struct TLine {
  String Text;
  int Number;
};

// Lines end at CR LF, LF alone or CR alone, as any editor may leave them.
std::vector<TLine> SplitLines(const String& Text) {
  std::vector<TLine> Lines;
  size_t Start = 0;
  int Number = 1;
  const size_t N = Text.size();
  while (Start < N) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == String::npos) End = N;
    Lines.push_back({Text.substr(Start, End - Start), Number++});
    if (End < N && Text[End] == '\r' && End + 1 < N && Text[End + 1] == '\n') ++End;
    Start = End + 1;
  }
  return Lines;
}

class TParser {
 public:
  TParser(const String& FileName) : FFileName(FileName) {}
  [[noreturn]] void Fail(int Line, const String& Reason) const {
    throw ERegistryException(FFileName + ", line " + IntToStr(Line) + ": " + Reason);
  }

  // A quoted string from Pos (at the opening quote); '\\' and '\"' are the
  // format's escapes, any other backslash is taken as it stands.
  String Quoted(const String& S, size_t& Pos, int Line) const {
    String Result;
    for (size_t I = Pos + 1; I < S.size(); ++I) {
      if (S[I] == '\\' && I + 1 < S.size() && (S[I + 1] == '\\' || S[I + 1] == '"')) {
        Result += S[++I];
      } else if (S[I] == '"') {
        Pos = I + 1;
        return Result;
      } else {
        Result += S[I];
      }
    }
    Fail(Line, "a quoted string is not closed");
  }

 private:
  String FFileName;
};

// Reads the data of one value (the text after '='). Sets Delete for "-".
TValue ParseData(const TParser& P, const String& Name, const String& Data, int Line, bool& Delete) {
  Delete = false;
  TValue V{Name, "", true, ""};
  if (Data == "-") {
    Delete = true;
    return V;
  }
  if (!Data.empty() && Data[0] == '"') {
    size_t Pos = 0;
    V.Data = P.Quoted(Data, Pos, Line);
    const String After = Trim(Data.substr(Pos));
    if (!After.empty() && After[0] != ';') P.Fail(Line, "unexpected text after the value's data");
    return V;
  }
  String Reason;
  std::optional<TTypedData> Typed = ParseTypedData(Data, Reason);
  if (!Typed) P.Fail(Line, Reason);
  if (Typed->Spelling == TDataSpelling::TypedHex && Typed->Type == RegSz) {
    // A string written in hex, as done for data a quoted string cannot hold.
    if (Typed->Bytes.size() % 2 != 0) P.Fail(Line, "hex(1) data must have an even number of bytes");
    V.Data = DecodeAs(Typed->Bytes, 0, TTextEncoding::Utf16LE);
    if (!V.Data.empty() && V.Data.back() == '\0') V.Data.pop_back();
    return V;
  }
  V.IsString = false;
  V.RawText = FormatTypedData(*Typed);
  return V;
}

// A ';' starts a comment, on a line of its own or after a key or a value, as
// regedit reads it. Inside a quoted string it is text, so a quoted value's
// comment is found after its closing quote (ParseData); data of any other
// kind never holds a ';'.
bool IsCommentLine(const String& Line) {
  const String T = Trim(Line);
  return !T.empty() && T[0] == ';';
}

String WithoutComment(const String& Data) {
  String T = Trim(Data);
  if (!T.empty() && T[0] == '"') return T;
  return Trim(T.substr(0, T.find(';')));
}

// The key line's path between '[' and the last ']' that only blanks or a
// comment follow (a key name may itself hold ']' and ';'); npos when none.
// One walk from the end, so that a line of many ']' costs its length.
size_t KeyLineEnd(const String& Line) {
  char NextVisible = '\0';  // the first character after this one that Trim keeps
  for (size_t At = Line.size(); At-- > 1;) {
    const char C = Line[At];
    if (C == ']' && (NextVisible == '\0' || NextVisible == ';')) return At;
    if (static_cast<unsigned char>(C) > 32) NextVisible = C;
  }
  return String::npos;
}

String Escaped(const String& S) {
  String R = "\"";
  for (char C : S) {
    if (C == '\\' || C == '"') R += '\\';
    R += C;
  }
  return R + "\"";
}

bool NeedsHex(const String& S) { return S.find_first_of(String("\r\n\0", 3)) != String::npos; }

// Bytes as regedit wraps them: a line stops near 80 columns with ",\" and the
// next goes on indented by two blanks.
String Wrapped(const String& Lead, const std::vector<uint8_t>& Bytes) {
  String Out = Lead;
  size_t Column = Lead.size();
  char Buf[4];
  for (size_t I = 0; I < Bytes.size(); ++I) {
    std::snprintf(Buf, sizeof Buf, "%02x", Bytes[I]);
    Out += Buf;
    Column += 2;
    if (I + 1 < Bytes.size()) {
      Out += ',';
      ++Column;
      if (Column > 76) {
        Out += "\\\r\n  ";
        Column = 2;
      }
    }
  }
  return Out;
}

void CheckWritable(const String& Name, const char* What) {
  if (Name.find_first_of(String("\r\n\0", 3)) != String::npos)
    throw ERegistryException(String("The ") + What + " '" + Name +
                             "' holds a line break and cannot be written to a .reg file");
}

}  // namespace

namespace Registry {

// One pass over the file, line by line, in the order the format reads.
// NOLINTNEXTLINE(readability-function-cognitive-complexity,readability-function-size)
std::vector<TKey> ParseRegFile(const TBytes& Data, const String& FileNameForMessages) {
  const TParser P(FileNameForMessages);
  TRegTextDamage Damage;
  const String Text = DecodeRegText(Data, Damage);
  if (Damage.Line != 0) P.Fail(Damage.Line, Damage.Reason);
  const std::vector<TLine> Lines = SplitLines(Text);
  TIndexedHive Keys;
  size_t I = 0;
  while (I < Lines.size() && Trim(Lines[I].Text).empty()) ++I;
  if (I == Lines.size()) P.Fail(1, "the file is empty, not a registry file");
  const String Head = Trim(Lines[I].Text);
  if (Head != Header5 && Head != Header4)
    P.Fail(Lines[I].Number, String("not a registry file: the first line must be \"") + Header5 +
                                "\" or \"" + Header4 + "\"");
  ++I;
  TIndexedKey* Current = nullptr;
  bool InDeletedKey = false;
  std::vector<String> Names;
  for (; I < Lines.size(); ++I) {
    const int Number = Lines[I].Number;
    String Line = Trim(Lines[I].Text);
    if (Line.empty() || Line[0] == ';') continue;
    if (Line[0] == '[') {
      const size_t End = KeyLineEnd(Line);
      if (End == String::npos) P.Fail(Number, "a key line must end with ']'");
      String Path = Line.substr(1, End - 1);
      const bool Delete = !Path.empty() && Path[0] == '-';
      if (Delete) Path.erase(0, 1);
      const size_t Slash = Path.find('\\');
      const String Root = Path.substr(0, Slash);
      if (!SameText(Root, RootName))
        P.Fail(Number, "the key [" + Line.substr(1, End - 1) +
                           "] is not the current user's: only keys of HKEY_CURRENT_USER are read");
      Path = Slash == String::npos ? "" : Path.substr(Slash + 1);
      if (!SplitPath(Path, Names)) P.Fail(Number, "a key name is empty");
      if (Path.find('\0') != String::npos) P.Fail(Number, "a key name holds a NUL character");
      Current = nullptr;
      InDeletedKey = Delete;
      if (Delete) {
        if (Path.empty()) P.Fail(Number, "the root key cannot be deleted");
        Keys.RemoveKeyTree(Path);
      } else {
        Current = &Keys.EnsureKey(Names);
      }
      continue;
    }
    String Name;
    size_t Pos = 0;
    if (Line[0] == '@') {
      Pos = 1;
    } else if (Line[0] == '"') {
      Name = P.Quoted(Line, Pos, Number);
      if (Name.find('\0') != String::npos) P.Fail(Number, "a value name holds a NUL character");
    } else {
      P.Fail(Number, "expected a key in [brackets] or a value \"name\"=data");
    }
    while (Pos < Line.size() && (Line[Pos] == ' ' || Line[Pos] == '\t')) ++Pos;
    if (Pos >= Line.size() || Line[Pos] != '=')
      P.Fail(Number, "expected '=' after the value's name");
    String DataText = WithoutComment(Line.substr(Pos + 1));
    // Hex data may go on over lines that end with a backslash; comment lines
    // between them are passed over.
    while (!DataText.empty() && DataText.back() == '\\' && DataText[0] != '"' &&
           I + 1 < Lines.size()) {
      DataText.pop_back();
      while (I + 2 < Lines.size() && IsCommentLine(Lines[I + 1].Text)) ++I;
      DataText += WithoutComment(Lines[++I].Text);
    }
    bool DeleteValue = false;
    TValue Value = ParseData(P, Name, DataText, Number, DeleteValue);
    if (InDeletedKey) continue;  // regedit passes over the values of a deleted key
    if (!Current) P.Fail(Number, "a value before the first key");
    if (DeleteValue) {
      Current->Remove(Name);
    } else {
      Current->Put(std::move(Value));
    }
  }
  return Keys.ToKeys();
}

TBytes FormatRegFile(const std::vector<TKey>& Keys) {
  String Text = String(Header5) + "\r\n\r\n";
  for (const TKey& Key : Keys) {
    CheckWritable(Key.Path, "key");
    Text += "[" + String(RootName) + (Key.Path.empty() ? "" : "\\" + Key.Path) + "]\r\n";
    for (const TValue& V : Key.Values) {
      CheckWritable(V.Name, "value name");
      const String Lead = (V.Name.empty() ? String("@") : Escaped(V.Name)) + "=";
      if (!V.IsString) {
        Text += Lead + V.RawText + "\r\n";
      } else if (NeedsHex(V.Data)) {
        TBytes Wide = EncodeUtf16LEWithBom(V.Data);
        Wide.erase(Wide.begin(), Wide.begin() + 2);
        Wide.push_back(0);
        Wide.push_back(0);
        Text += Wrapped(Lead + "hex(1):", Wide) + "\r\n";
      } else {
        Text += Lead + Escaped(V.Data) + "\r\n";
      }
    }
    Text += "\r\n";
  }
  return EncodeUtf16LEWithBom(Text);
}

}  // namespace Registry
