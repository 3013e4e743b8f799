/*
 * Turns the text of a form resource into a tree of objects, properties and values by recursive
 * descent, without creating a component. One cursor, made of a position and a line number, is
 * shared by all the reading methods and moves forward except where a look-ahead restores it. An
 * object reads its header, then properties, then child objects up to its "end"; a property hands
 * over to the value reader, which picks a branch by the first character. The first mistake throws,
 * and the partly built tree is freed by its owners on the way out.
 */
#include "System.Classes.DfmParser.h"

#include <cstdlib>

#include "System.SysUtils.Strings.h"

String DfmErrorText(const String& SourceName, int Line, const String& Message) {
  return SourceName + "(" + IntToStr(Line) + "): " + Message;
}

namespace {

bool IsIdentStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
// Returns -1 for anything that is not a hex digit, which callers use both to end a number and to
// reject bad binary data.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

class TDfmParser {
 public:
  // Text and name are kept by reference, so both must outlive the parser; ParseDfm uses it within
  // a single expression.
  TDfmParser(const String& Text, const String& SourceName) : FText(Text), FSource(SourceName) {}

  std::unique_ptr<TDfmObject> ParseRoot() {
    SkipBlanks();
    auto Root = ParseObject();
    SkipBlanks();
    if (FPos < FText.size()) Fail("End of text expected after the last 'end'");
    return Root;
  }

 private:
  [[noreturn]] void Fail(const String& Message) const {
    throw EParserError(DfmErrorText(FSource, FLine, Message));
  }

  bool AtEnd() const { return FPos >= FText.size(); }
  // Gives '\0' at the end, so callers can compare or classify the result without testing AtEnd
  // first.
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

  // Blanks, control characters and line breaks separate tokens; a line break
  // is counted wherever it is skipped.
  void SkipBlanks() {
    while (!AtEnd() && static_cast<unsigned char>(FText[FPos]) <= 32) {
      if (FText[FPos] == '\n') ++FLine;
      ++FPos;
    }
  }

  // Skips blanks before the character but not after it; the next reader skips its own.
  void Expect(char C) {
    SkipBlanks();
    if (Peek() != C) Fail(String("'") + C + "' expected");
    ++FPos;
  }

  // A name, dots allowed between parts: Font.Height, Lines.Strings.
  String ReadName() {
    SkipBlanks();
    if (!IsIdentStart(Peek())) Fail("Identifier expected");
    size_t Start = FPos;
    while (!AtEnd()) {
      // A dot joins two parts of a qualified name only when another part follows.
      const bool Dotted =
          FText[FPos] == '.' && FPos + 1 < FText.size() && IsIdentStart(FText[FPos + 1]);
      if (!IsIdentChar(FText[FPos]) && !Dotted) break;
      ++FPos;
    }
    return FText.substr(Start, FPos - Start);
  }

  // Looks at the next word without consuming it.
  String PeekWord() {
    SkipBlanks();
    // Saved after the blanks are skipped, so only the word itself is given back. FLine is then the
    // word's own line, which ParseObject copies into Property.Line.
    size_t Save = FPos;
    int SaveLine = FLine;
    String Word = IsIdentStart(Peek()) ? ReadName() : String();
    FPos = Save;
    FLine = SaveLine;
    return Word;
  }

  static bool IsObjectKeyword(const String& Word) {
    return SameText(Word, "object") || SameText(Word, "inherited") || SameText(Word, "inline");
  }

  // Objects and lists nest; a limit keeps a runaway text from running the
  // stack out.
  static constexpr int MaxDepth = 64;
  class TNesting {
   public:
    // Objects and lists draw on the same count: 64 open levels pass and the 65th fails. The
    // destructor gives the level back on every way out of the method, returns and exceptions
    // alike.
    explicit TNesting(TDfmParser& AParser) : FParser(AParser) {
      if (++FParser.FDepth > MaxDepth) FParser.Fail("Objects or lists nested too deep");
    }
    ~TNesting() { --FParser.FDepth; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    TDfmParser& FParser;
  };

  // Reads from the keyword to the matching "end", calling itself for each nested object. Keywords
  // are matched without regard to case.
  std::unique_ptr<TDfmObject> ParseObject() {
    TNesting Nesting(*this);
    SkipBlanks();
    auto Object = std::make_unique<TDfmObject>();
    Object->Line = FLine;
    String Keyword = IsIdentStart(Peek()) ? ReadName() : String();
    if (!IsObjectKeyword(Keyword)) Fail("'object' expected");
    Object->Inherited = !SameText(Keyword, "object");
    // The first word is a name only if a colon follows: "object pnlTop: TPanel" gives both parts,
    // while "object TPanel" gives a class and leaves Name empty.
    String First = ReadName();
    SkipBlanks();
    if (Peek() == ':') {
      ++FPos;
      Object->Name = First;
      Object->ClassName = ReadName();
    } else {
      Object->ClassName = First;
    }
    SkipBlanks();
    if (Peek() == '[') {  // position of an inherited child; kept for the grammar only
      ++FPos;
      ParseNumber();
      Expect(']');
    }
    for (;;) {
      String Word = PeekWord();
      // No word means either that the text ran out before "end" or that a stray character stands
      // here; the two get different messages.
      if (Word.empty()) {
        if (AtEnd()) Fail("'end' expected");
        Fail("Identifier expected");
      }
      if (SameText(Word, "end")) {
        ReadName();
        return Object;
      }
      if (IsObjectKeyword(Word)) {
        Object->Children.push_back(ParseObject());
        continue;
      }
      if (!Object->Children.empty()) Fail("'end' expected");  // properties come first
      TDfmProperty Property;
      Property.Line = FLine;
      Property.Name = ReadName();
      Expect('=');
      Property.Value = ParseValue();
      Object->Properties.push_back(std::move(Property));
    }
  }

  // The first character alone decides the kind, so no branch has to back out and try another.
  TDfmValue ParseValue() {
    SkipBlanks();
    TDfmValue Value;
    Value.Line = FLine;
    char C = Peek();
    if (C == '\'' || C == '#') {
      Value.Kind = TDfmValue::vkString;
      Value.Text = ParseString();
    } else if (C == '-' || C == '$' || IsDigit(C)) {
      // Replaces the whole value, Line included; no blanks lie between the two readings, so the
      // line stays the same.
      Value = ParseNumber();
    } else if (IsIdentStart(C)) {
      Value.Kind = TDfmValue::vkIdent;
      Value.Text = ReadName();
    } else if (C == '[') {
      ParseSet(Value);
    } else if (C == '(') {
      ParseList(Value);
    } else if (C == '{') {
      ++FPos;
      Value.Kind = TDfmValue::vkBinary;
      ParseBinary(Value.Bytes);
    } else {
      Fail("Invalid property value");
    }
    return Value;
  }

  // [a, b, c]
  void ParseSet(TDfmValue& Value) {
    ++FPos;
    Value.Kind = TDfmValue::vkSet;
    SkipBlanks();
    // Tested up front so that "[]" gives an empty set. After a comma another name is required, so
    // "[a,]" fails in ReadName.
    if (Peek() != ']') {
      for (;;) {
        Value.Items.push_back(ReadName());
        SkipBlanks();
        if (Peek() == ',') {
          ++FPos;
          continue;
        }
        break;
      }
    }
    Expect(']');
  }

  // (value value ...)
  void ParseList(TDfmValue& Value) {
    TNesting Nesting(*this);
    ++FPos;
    Value.Kind = TDfmValue::vkList;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("')' expected");
      if (Peek() == ')') break;
      // Items have only blanks between them and may be of any kind, lists included; a nested list
      // takes a further nesting level.
      Value.Values.push_back(ParseValue());
    }
    ++FPos;
  }

  // One pass over the number, sign, base and fraction, in the order the format reads.
  // NOLINTNEXTLINE(readability-function-cognitive-complexity)
  TDfmValue ParseNumber() {
    SkipBlanks();
    TDfmValue Value;
    // Set after the blanks are skipped, so an error about this value names the line the number is
    // on.
    Value.Line = FLine;
    bool Negative = false;
    if (Peek() == '-') {
      Negative = true;
      ++FPos;
    }
    if (Peek() == '$') {
      ++FPos;
      unsigned long long N = 0;
      int Digits = 0;
      while (!AtEnd() && HexDigit(FText[FPos]) >= 0) {
        // Fifteen hex digits fill 60 bits, so N fits a signed long long and can be negated without
        // overflow. Leading zeros count towards the limit too.
        if (++Digits > 15) Fail("Number too large");
        N = N * 16 + static_cast<unsigned>(HexDigit(FText[FPos++]));
      }
      if (Digits == 0) Fail("Number expected");
      if (IsIdentChar(Peek())) Fail("Invalid property value");
      // Kind is left at its default, vkInteger. "-$FF" gives -255.
      Value.Integer = Negative ? -static_cast<long long>(N) : static_cast<long long>(N);
      return Value;
    }
    size_t Start = FPos;
    while (!AtEnd() && IsDigit(FText[FPos])) ++FPos;
    if (FPos == Start) Fail("Number expected");
    bool IsFloat = false;
    // A dot belongs to the number only when a digit follows; otherwise it stays unread for the
    // caller to stumble over.
    if (Peek() == '.' && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1])) {
      IsFloat = true;
      ++FPos;
      while (!AtEnd() && IsDigit(FText[FPos])) ++FPos;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      IsFloat = true;
      ++FPos;
      if (Peek() == '+' || Peek() == '-') ++FPos;
      if (!IsDigit(Peek())) Fail("Number expected");
      while (!AtEnd() && IsDigit(FText[FPos])) ++FPos;
    }
    // A letter, digit or underscore right after the number means a malformed word such as "12px",
    // which must not be split into a number and a name.
    if (IsIdentChar(Peek())) Fail("Invalid property value");
    String Digits = FText.substr(Start, FPos - Start);
    if (IsFloat) {
      Value.Kind = TDfmValue::vkFloat;
      Value.Float = std::strtod(Digits.c_str(), nullptr) * (Negative ? -1 : 1);
      return Value;
    }
    // Eighteen digits stay below 10^18, well inside long long, so strtoll cannot overflow. The
    // sign is not in Digits and is applied afterwards.
    if (Digits.size() > 18) Fail("Number too large");
    Value.Kind = TDfmValue::vkInteger;
    Value.Integer = std::strtoll(Digits.c_str(), nullptr, 10) * (Negative ? -1 : 1);
    return Value;
  }

  // Quoted pieces and #NNN codes written together, joined; a '+' continues the
  // string with the next piece, on the same line or a later one. #NNN are
  // UTF-16 code units, so a surrogate pair written as two codes is one
  // character.
  // One pass over quoted pieces and character codes, pairing surrogates as it goes.
  // NOLINTNEXTLINE(readability-function-cognitive-complexity,readability-function-size)
  String ParseString() {
    std::u32string Result;
    // Holds a high surrogate until the next piece shows whether its low half follows; 0 means none
    // is waiting.
    char32_t PendingHigh = 0;
    // Called when something other than a low surrogate follows or the string ends, so an unpaired
    // high half becomes U+FFFD and keeps its place in the text.
    auto Flush = [&] {
      if (PendingHigh) Result += U'\uFFFD';
      PendingHigh = 0;
    };
    for (;;) {
      char C = Peek();
      if (C == '\'') {
        Flush();
        ++FPos;
        String Piece;
        for (;;) {
          if (AtEnd() || FText[FPos] == '\n' || FText[FPos] == '\r')
            Fail("Invalid string constant");
          if (FText[FPos] == '\'') {
            // A doubled quote stands for one quote and a single one closes the piece: 'It''s'
            // gives It's.
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              Piece += '\'';
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          Piece += FText[FPos++];
        }
        // Bytes are gathered first and decoded as a whole, so a multi-byte UTF-8 character is
        // never converted in parts.
        Result += Utf8ToUtf32(Piece);
        continue;
      }
      if (C == '#') {
        ++FPos;
        TDfmValue Code = ParseNumber();
        // The number reader also takes a sign, a fraction or hex, so the kind and range are
        // checked here; #$0D and #13 are both accepted.
        if (Code.Kind != TDfmValue::vkInteger || Code.Integer < 0 || Code.Integer > 0xFFFF)
          Fail("Invalid character code");
        char32_t Unit = static_cast<char32_t>(Code.Integer);
        if (Unit >= 0xD800 && Unit <= 0xDBFF) {
          Flush();
          PendingHigh = Unit;
        } else if (Unit >= 0xDC00 && Unit <= 0xDFFF) {
          if (PendingHigh) {
            // For #55357#56832, that is $D83D and $DE00, this gives $10000 + ($3D << 10) + $200 =
            // $1F600.
            Result +=
                static_cast<char32_t>(0x10000 + ((PendingHigh - 0xD800) << 10) + (Unit - 0xDC00));
            PendingHigh = 0;
          } else {
            Result += U'\uFFFD';
          }
        } else {
          Flush();
          Result += Unit;
        }
        continue;
      }
      // Not a piece: a '+' after blanks continues the string, anything else ends it.
      const size_t Save = FPos;
      const int SaveLine = FLine;
      SkipBlanks();
      // Without a '+' the blanks are given back along with their line count. This also keeps ('a'
      // 'b') two values, as a quote after a blank does not continue the string.
      if (Peek() != '+') {
        FPos = Save;
        FLine = SaveLine;
        break;
      }
      ++FPos;
      SkipBlanks();
      // Required here because the loop would otherwise take a dangling '+' as the end of the
      // string.
      if (Peek() != '\'' && Peek() != '#') Fail("String expected");
    }
    Flush();
    return Utf32ToUtf8(Result);
  }

  void ParseBinary(std::vector<uint8_t>& Bytes) {
    // The first digit of a pair waits here, -1 meaning none. Blanks are skipped between digits, so
    // a pair may be split across lines; "0A" gives 0 * 16 + 10 = 10.
    int High = -1;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'}' expected");
      char C = FText[FPos++];
      if (C == '}') break;
      int Digit = HexDigit(C);
      if (Digit < 0) Fail("Invalid binary value");
      if (High < 0) {
        High = Digit;
      } else {
        Bytes.push_back(static_cast<uint8_t>(High * 16 + Digit));
        High = -1;
      }
    }
    // A digit left waiting means an odd count, which cannot form whole bytes.
    if (High >= 0) Fail("Invalid binary value");
  }

  const String& FText;
  const String& FSource;
  size_t FPos = 0;
  int FLine = 1;
  int FDepth = 0;
};

}  // namespace

std::unique_ptr<TDfmObject> ParseDfm(const String& Text, const String& SourceName) {
  return TDfmParser(Text, SourceName).ParseRoot();
}
