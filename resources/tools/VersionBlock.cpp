/*
 * Encodes the version tree depth first into nested byte blocks. EncodeVersionResource builds the
 * fixed value and hands it to EncodeNode as the root; EncodeNode writes key and value, then gets
 * each child's finished bytes from EncodeChild, which picks the type and value length and calls
 * EncodeNode again. A block's length is known only once its children are in, so the header is
 * filled last.
 */
#include "VersionBlock.h"

#include <stdexcept>

namespace rc {

std::u16string Utf8ToUtf16(const std::string& S) {
  std::u16string Out;
  size_t I = 0;
  while (I < S.size()) {
    unsigned char C = static_cast<unsigned char>(S[I]);
    uint32_t Cp = 0xFFFD;
    size_t Len = 1;
    if (C < 0x80) {
      Cp = C;
    } else if ((C & 0xE0) == 0xC0) {
      Len = 2;
    } else if ((C & 0xF0) == 0xE0) {
      Len = 3;
    } else if ((C & 0xF8) == 0xF0) {
      Len = 4;
    }
    if (Len > 1) {
      bool Ok = I + Len <= S.size();
      // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
      // four.
      uint32_t V = C & (0x7F >> Len);
      for (size_t K = 1; Ok && K < Len; ++K) {
        unsigned char Next = static_cast<unsigned char>(S[I + K]);
        if ((Next & 0xC0) != 0x80) Ok = false;
        V = (V << 6) | (Next & 0x3F);
      }
      // The smallest code point each length may encode; overlong forms fall below it. C0 80
      // decodes to 0, under 0x80, and is refused.
      static const uint32_t Minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (Ok && V >= Minimum[Len] && V <= 0x10FFFF && (V < 0xD800 || V > 0xDFFF)) {
        Cp = V;
      } else {
        // Only the lead byte is skipped, so decoding resumes at the very next byte and a valid
        // character after a broken one survives.
        Len = 1;
      }
    }
    if (Cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
      Cp -= 0x10000;
      Out += static_cast<char16_t>(0xD800 + (Cp >> 10));
      Out += static_cast<char16_t>(0xDC00 + (Cp & 0x3FF));
    } else {
      Out += static_cast<char16_t>(Cp);
    }
    I += Len;
  }
  return Out;
}

namespace {

void PutWord(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}

void PutDword(std::vector<uint8_t>& Out, uint32_t V) {
  PutWord(Out, V & 0xFFFF);
  PutWord(Out, V >> 16);
}

void Align4(std::vector<uint8_t>& Out) {
  while (Out.size() % 4 != 0) Out.push_back(0);
}

void PutUtf16(std::vector<uint8_t>& Out, const std::u16string& S) {
  for (char16_t C : S) PutWord(Out, C);
  PutWord(Out, 0);
}

std::vector<uint8_t> EncodeNode(const std::string& Key, uint32_t Type, uint32_t ValueLength,
                                const std::vector<uint8_t>& Value,
                                const std::vector<VersionNode>& Children);

std::vector<uint8_t> EncodeChild(const VersionNode& Node) {
  if (!Node.HasValue) return EncodeNode(Node.Key, 1, 0, {}, Node.Children);
  if (Node.IsText) {
    std::u16string Text = Utf8ToUtf16(Node.Text);
    std::vector<uint8_t> Value;
    PutUtf16(Value, Text);
    return EncodeNode(Node.Key, 1, static_cast<uint32_t>(Text.size() + 1), Value, Node.Children);
  }
  return EncodeNode(Node.Key, 0, static_cast<uint32_t>(Node.Binary.size()), Node.Binary,
                    Node.Children);
}

std::vector<uint8_t> EncodeNode(const std::string& Key, uint32_t Type, uint32_t ValueLength,
                                const std::vector<uint8_t>& Value,
                                const std::vector<VersionNode>& Children) {
  // Room for the three header words, filled in at the end.
  std::vector<uint8_t> Out(6, 0);
  PutUtf16(Out, Utf8ToUtf16(Key));
  Align4(Out);
  Out.insert(Out.end(), Value.begin(), Value.end());
  for (const VersionNode& Child : Children) {
    // Alignment is measured from this block's own start. That also holds in the final resource,
    // because every child is placed at a multiple of 4 within its parent.
    Align4(Out);
    std::vector<uint8_t> Bytes = EncodeChild(Child);
    Out.insert(Out.end(), Bytes.begin(), Bytes.end());
  }
  // The length field has 16 bits. Each level checks itself, so the innermost block that is too
  // large is the one named.
  if (Out.size() > 0xFFFF) throw std::length_error("version block \"" + Key + "\" is too large");
  Out[0] = static_cast<uint8_t>(Out.size());
  Out[1] = static_cast<uint8_t>(Out.size() >> 8);
  Out[2] = static_cast<uint8_t>(ValueLength);
  Out[3] = static_cast<uint8_t>(ValueLength >> 8);
  Out[4] = static_cast<uint8_t>(Type);
  Out[5] = 0;
  return Out;
}

}  // namespace

std::vector<uint8_t> EncodeVersionResource(const FixedVersionInfo& Fixed,
                                           const std::vector<VersionNode>& Children) {
  std::vector<uint8_t> Value;
  auto Ms = [](const uint16_t* V) { return static_cast<uint32_t>(V[0]) << 16 | V[1]; };
  auto Ls = [](const uint16_t* V) { return static_cast<uint32_t>(V[2]) << 16 | V[3]; };
  PutDword(Value, 0xFEEF04BD);
  PutDword(Value, 0x00010000);
  PutDword(Value, Ms(Fixed.FileVersion));
  PutDword(Value, Ls(Fixed.FileVersion));
  PutDword(Value, Ms(Fixed.ProductVersion));
  PutDword(Value, Ls(Fixed.ProductVersion));
  PutDword(Value, Fixed.FileFlagsMask);
  PutDword(Value, Fixed.FileFlags);
  PutDword(Value, Fixed.FileOS);
  PutDword(Value, Fixed.FileType);
  PutDword(Value, Fixed.FileSubtype);
  PutDword(Value, 0);
  PutDword(Value, 0);
  return EncodeNode("VS_VERSION_INFO", 0, static_cast<uint32_t>(Value.size()), Value, Children);
}

}  // namespace rc
