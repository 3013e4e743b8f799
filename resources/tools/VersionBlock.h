#pragma once
// The version resource as Windows lays it out: a tree of blocks, each
//   WORD wLength, WORD wValueLength, WORD wType (1 text, 0 binary),
//   UTF-16 key with terminator, padding to 4 bytes, value, padding to 4 bytes,
//   children (each starting at a 4-byte boundary).
// wLength counts the block and its children but not padding after the last one;
// wValueLength counts characters (terminator included) for text, bytes otherwise.
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct VersionNode {
  std::string Key;
  bool IsText = false;
  bool HasValue = true;         // false for a BLOCK, which only groups children
  std::string Text;             // UTF-8, written as UTF-16 with a terminator
  std::vector<uint8_t> Binary;  // written as is
  std::vector<VersionNode> Children;
};

struct FixedVersionInfo {
  uint16_t FileVersion[4] = {0, 0, 0, 0};
  uint16_t ProductVersion[4] = {0, 0, 0, 0};
  uint32_t FileFlagsMask = 0x3F;
  uint32_t FileFlags = 0;
  uint32_t FileOS = 0x40004;  // VOS_NT_WINDOWS32
  uint32_t FileType = 2;      // VFT_DLL
  uint32_t FileSubtype = 0;
};

// The whole resource: root "VS_VERSION_INFO" with the fixed information as value.
std::vector<uint8_t> EncodeVersionResource(const FixedVersionInfo& Fixed,
                                           const std::vector<VersionNode>& Children);

// UTF-8 to UTF-16 code units; invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& S);

}  // namespace rc
