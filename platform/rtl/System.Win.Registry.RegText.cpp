#include "System.Win.Registry.RegText.h"

#include <cstdio>

#include "System.SysUtils.Strings.h"

namespace Registry::Detail {

namespace {

String Hex4(unsigned Unit) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "0x%04X", Unit);
  return Text;
}

// Regedit writes 5.00 exports in UTF-16 LE and its first line is ASCII, so
// the first two bytes tell a file whose mark was lost.
TTextEncoding UnmarkedUtf16(const TBytes& Data) {
  if (Data.size() < 2) return TTextEncoding::Ansi;
  if (Data[0] != 0 && Data[1] == 0) return TTextEncoding::Utf16LE;
  if (Data[0] == 0 && Data[1] != 0) return TTextEncoding::Utf16BE;
  return TTextEncoding::Ansi;
}

// A UTF-16 unit read one byte out of step holds an ASCII character in its
// high byte and the zero of the next one in its low byte. A line of text
// that is mostly such units is shifted; real text is not (only one CJK
// character in 256 has a low byte of zero).
bool LooksShifted(unsigned Unit) {
  const unsigned High = Unit >> 8;
  return (Unit & 0xFF) == 0 && High >= 0x20 && High <= 0x7E;
}

// The units a CR or LF byte makes when a byte was added or dropped beside
// it: CR LF bytes read as one unit, or a line-end byte in the high half.
// None of them is a character a registry export holds (U+0A00 and U+0A0D are
// unassigned, U+0D00 a Malayalam sign that never begins a word).
bool IsSplitLineEnd(unsigned Unit) { return Unit == 0x0A0D || Unit == 0x0A00 || Unit == 0x0D00; }

class TUtf16Check {
 public:
  TUtf16Check(const TBytes& Data, size_t Offset, bool BigEndian)
      : FData(Data), FOffset(Offset), FBigEndian(BigEndian) {}

  // NOLINTNEXTLINE(readability-function-cognitive-complexity)
  bool Find(TRegTextDamage& Damage) {
    const size_t End = FOffset + (FData.size() - FOffset) / 2 * 2;
    int Line = 1;
    int Units = 0;
    int Shifted = 0;
    size_t ShiftStart = 0;  // the line's first unit that looks shifted
    auto LineIsShifted = [&] { return Shifted >= 4 && Shifted * 2 >= Units; };
    for (size_t At = FOffset; At < End; At += 2) {
      const unsigned U = Unit(At);
      if (U == 0x0D || U == 0x0A) {
        if (LineIsShifted()) return OutOfStep(Line, ShiftStart, Damage);
        if (U == 0x0D && At + 2 < End && Unit(At + 2) == 0x0A) At += 2;
        ++Line;
        Units = Shifted = 0;
        continue;
      }
      if (IsSplitLineEnd(U)) return OutOfStep(Line, At, Damage);
      ++Units;
      if (LooksShifted(U) && Shifted++ == 0) ShiftStart = At;
      if (U >= 0xD800 && U <= 0xDBFF && At + 2 < End && Unit(At + 2) >= 0xDC00 &&
          Unit(At + 2) <= 0xDFFF) {
        At += 2;
      } else if (U >= 0xD800 && U <= 0xDFFF) {
        if (LineIsShifted()) return OutOfStep(Line, ShiftStart, Damage);
        Damage = {Line, "a UTF-16 character is broken at byte " + IntToStr(static_cast<int>(At)) +
                            " (half of a surrogate pair, " + Hex4(U) + "); export the key again"};
        return true;
      }
    }
    if (LineIsShifted()) return OutOfStep(Line, ShiftStart, Damage);
    if (End != FData.size()) {
      Damage = {Line, "the file ends in the middle of a UTF-16 character (its last byte, " +
                          IntToStr(static_cast<int>(End)) +
                          ", has no partner): it was cut short; export the key again"};
      return true;
    }
    return false;
  }

 private:
  unsigned Unit(size_t At) const {
    return FBigEndian ? (unsigned(FData[At]) << 8) | FData[At + 1]
                      : FData[At] | (unsigned(FData[At + 1]) << 8);
  }
  static bool OutOfStep(int Line, size_t At, TRegTextDamage& Damage) {
    Damage = {Line, "the file is UTF-16, but at byte " + IntToStr(static_cast<int>(At)) +
                        " its characters go one byte out of step: a line-end conversion or a "
                        "copy that took the file for 8-bit text added or dropped a byte there. "
                        "Export the key again, or copy the export unchanged (as a binary file)"};
    return true;
  }

  const TBytes& FData;
  size_t FOffset;
  bool FBigEndian;
};

}  // namespace

String DecodeRegText(const TBytes& Data, TRegTextDamage& Damage) {
  Damage = {};
  if (Data.size() >= 4 && Data[0] == 'r' && Data[1] == 'e' && Data[2] == 'g' && Data[3] == 'f') {
    Damage = {1,
              "this is a registry hive file, not a .reg export; in regedit export the key "
              "again choosing \"Registration Files (*.reg)\""};
    return "";
  }
  size_t Offset = 0;
  TTextEncoding Encoding = DetectBom(Data, Offset);
  if (Encoding == TTextEncoding::Ansi) Encoding = UnmarkedUtf16(Data);
  if (Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE) {
    if (TUtf16Check(Data, Offset, Encoding == TTextEncoding::Utf16BE).Find(Damage)) return "";
    return DecodeAs(Data, Offset, Encoding);
  }
  if (Encoding == TTextEncoding::Utf8) return DecodeAs(Data, Offset, Encoding);
  // Without a mark, a file that is valid UTF-8 is taken as UTF-8 (as this
  // stand-in and most editors write it); anything else is an ANSI REGEDIT4 file.
  return DecodeAs(Data, 0, IsValidUtf8(Data) ? TTextEncoding::Utf8 : TTextEncoding::Ansi);
}

}  // namespace Registry::Detail
