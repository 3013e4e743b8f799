// Version information read from a module file's VERSION resource. The block
// tree is walked with every length checked against its parent, so a corrupt
// resource answers "no such value" instead of reading outside the buffer.
#include <cstring>

#include "System.SysUtils.Strings.h"
#include "Winapi.ResourceFormat.h"
#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"

namespace {

constexpr size_t NodeHeaderSize = 6;
constexpr size_t FixedInfoSize = sizeof(VS_FIXEDFILEINFO);

uint16_t Le16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }

size_t Align4(size_t V) { return (V + 3) & ~static_cast<size_t>(3); }

// One block of the tree, as offsets into the resource.
struct TVersionNode {
  size_t Start = 0, End = 0;  // the block, header included
  String Key;                 // UTF-8
  size_t ValueStart = 0;
  size_t ValueBytes = 0;
  UINT ValueLength = 0;  // as stored: characters for text, else bytes
  size_t ChildrenStart = 0;
};

// Reads the block at Start, which must lie within [Start, Limit).
bool ReadNode(const uint8_t* Data, size_t Start, size_t Limit, TVersionNode& Node) {
  if (Start > Limit || Limit - Start < NodeHeaderSize) return false;
  size_t Length = Le16(Data + Start);
  if (Length < NodeHeaderSize || Length > Limit - Start) return false;
  Node.Start = Start;
  Node.End = Start + Length;
  Node.ValueLength = Le16(Data + Start + 2);
  const bool IsText = Le16(Data + Start + 4) == 1;
  std::u32string Key;
  size_t Pos = Start + NodeHeaderSize;
  for (;;) {
    if (Node.End - Pos < 2) return false;
    char16_t C = Le16(Data + Pos);
    Pos += 2;
    if (C == 0) break;
    // Keys are ASCII in practice; a lone surrogate would only spoil the match.
    Key += static_cast<char32_t>(C);
  }
  Node.Key = Utf32ToUtf8(Key);
  Node.ValueStart = std::min(Align4(Pos), Node.End);
  Node.ValueBytes = IsText ? static_cast<size_t>(Node.ValueLength) * 2 : Node.ValueLength;
  if (Node.ValueBytes > Node.End - Node.ValueStart) return false;
  Node.ChildrenStart = std::min(Align4(Node.ValueStart + Node.ValueBytes), Node.End);
  return true;
}

// The root block, checked to be a version resource with its fixed information.
bool ReadRoot(const uint8_t* Data, size_t Size, TVersionNode& Root) {
  if (!ReadNode(Data, 0, Size, Root) || Root.Key != "VS_VERSION_INFO") return false;
  if (Root.ValueBytes < FixedInfoSize) return false;
  VS_FIXEDFILEINFO Fixed;
  std::memcpy(&Fixed, Data + Root.ValueStart, sizeof(Fixed));
  return Fixed.dwSignature == VS_FFI_SIGNATURE;
}

// The module's version resource: the one named 1, else the first there is.
bool FindVersionResource(const String& FileName, std::vector<uint8_t>& Data) {
  std::shared_ptr<const TResourceTable> Table = ReadWindowsFileResources(FileName);
  if (!Table) return false;
  const TResourceEntry* Entry =
      Table->Find(RT_VERSION, VelmoranResourceFormat::VersionResourceName);
  for (size_t I = 0; !Entry && I < Table->Entries.size(); ++I) {
    if (SameText(Table->Entries[I].Type, RT_VERSION)) Entry = &Table->Entries[I];
  }
  if (!Entry) return false;
  TVersionNode Root;
  if (!ReadRoot(Entry->Data.data(), Entry->Data.size(), Root)) return false;
  Data.assign(Entry->Data.begin(), Entry->Data.begin() + static_cast<std::ptrdiff_t>(Root.End));
  return true;
}

}  // namespace

DWORD GetFileVersionInfoSize(const String& FileName, DWORD* Handle) {
  if (Handle) *Handle = 0;
  std::vector<uint8_t> Data;
  if (!FindVersionResource(FileName, Data)) return 0;
  return static_cast<DWORD>(Data.size());
}

BOOL GetFileVersionInfo(const String& FileName, DWORD Handle, DWORD Len, void* Data) {
  (void)Handle;  // ignored, as on Windows
  std::vector<uint8_t> Resource;
  if (Data == nullptr || !FindVersionResource(FileName, Resource) || Len < Resource.size()) {
    return 0;
  }
  std::memcpy(Data, Resource.data(), Resource.size());
  return 1;
}

BOOL VerQueryValue(const void* Block, const String& SubBlock, void** Buffer, UINT* Len) {
  if (Block == nullptr || Buffer == nullptr || Len == nullptr) return 0;
  const auto* Data = static_cast<const uint8_t*>(Block);
  // The root's own length bounds everything: it is all GetFileVersionInfo copied.
  const size_t Size = Le16(Data);
  TVersionNode Node;
  if (!ReadRoot(Data, Size, Node)) return 0;
  for (const String& Part : SplitString(SubBlock, '\\')) {
    if (Part.empty()) continue;
    bool Found = false;
    TVersionNode Child;
    for (size_t Pos = Node.ChildrenStart; !Found && Pos < Node.End; Pos = Align4(Child.End)) {
      if (!ReadNode(Data, Pos, Node.End, Child)) return 0;
      Found = SameText(Child.Key, Part);
    }
    if (!Found) return 0;
    Node = Child;
  }
  *Buffer = const_cast<uint8_t*>(Data + Node.ValueStart);
  *Len = Node.Start == 0 ? static_cast<UINT>(FixedInfoSize) : Node.ValueLength;
  return 1;
}
