/*
 * Scans the text once from front to back and either copies or escapes what stands at each
 * position. ASCII is settled byte by byte; for a higher byte Printable asks SequenceLength how
 * many bytes belong together. A length of 0 costs one escaped byte and the scan goes on at the
 * very next one, so good text after a bad byte is still found.
 */
#include "Printable.h"

#include <cstdio>

namespace {

String Escaped(const char* Format, unsigned Value) {
  char Buffer[12];
  std::snprintf(Buffer, sizeof Buffer, Format, Value);
  return Buffer;
}

// The length of the well-formed UTF-8 sequence at Text[At], or 0.
size_t SequenceLength(const String& Text, size_t At) {
  const auto Byte = [&](size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char Lead = Byte(At);
  size_t Length = Lead >= 0xF0 && Lead <= 0xF4 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC2 ? 2 : 0;
  if (Length == 0 || At + Length > Text.size()) {
    return 0;
  }
  for (size_t I = 1; I < Length; ++I) {
    if ((Byte(At + I) & 0xC0) != 0x80) {
      return 0;
    }
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  const unsigned char Next = Byte(At + 1);
  if ((Lead == 0xE0 && Next < 0xA0) || (Lead == 0xED && Next > 0x9F) ||
      (Lead == 0xF0 && Next < 0x90) || (Lead == 0xF4 && Next > 0x8F)) {
    return 0;
  }
  return Length;
}

}  // namespace

String Printable(const String& Text) {
  String Result;
  size_t I = 0;
  while (I < Text.size()) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C < 0x80) {
      const bool Control = (C < 0x20 && C != '\n') || C == 0x7F;
      Result += Control ? Escaped("\\x%02X", C) : String(1, static_cast<char>(C));
      ++I;
      continue;
    }
    const size_t Length = SequenceLength(Text, I);
    if (Length == 0) {
      Result += Escaped("\\x%02X", C);
      ++I;
    } else if (C == 0xC2 && static_cast<unsigned char>(Text[I + 1]) < 0xA0) {
      // After a lead byte of C2 the second byte equals the code point, so no decoding is needed:
      // C2 9B is U+009B.
      Result += Escaped("\\u%04X", static_cast<unsigned char>(Text[I + 1]));
      I += 2;
    } else {
      Result.append(Text, I, Length);
      I += Length;
    }
  }
  return Result;
}
