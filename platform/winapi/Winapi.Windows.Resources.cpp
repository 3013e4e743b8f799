// The layout of a module's resources as the Linux build stores them
// (Winapi.ResourceFormat.h), shared by the loader and the tests.
#include <algorithm>
#include <cstring>

#include "System.SysUtils.Strings.h"
#include "Winapi.ResourceFormat.h"
#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"

namespace {

namespace Fmt = VelmoranResourceFormat;

uint32_t Le32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}

// Adding the two could wrap: Offset 0xFFFFFFF0 plus Length 0x20 gives 0x10 in 32 bits. An empty
// range at Offset == Total is accepted.
bool InRange(uint32_t Offset, uint32_t Length, uint32_t Total) {
  return Offset <= Total && Length <= Total - Offset;
}

// The caller has checked that Total is at least the header size and lies within the data;
// otherwise the subtraction below would wrap.
bool ParseBlock(const uint8_t* Block, uint32_t Total, TResourceTable& Table) {
  uint32_t Count = Le32(Block + 12);
  // With Total 100, (100 - 16) / 24 leaves room for 3 entries.
  if (Count > (Total - Fmt::BlockHeaderSize) / Fmt::EntrySize) return false;
  for (uint32_t I = 0; I < Count; ++I) {
    const uint8_t* E = Block + Fmt::BlockHeaderSize + I * Fmt::EntrySize;
    uint32_t TypeOff = Le32(E), TypeLen = Le32(E + 4), NameOff = Le32(E + 8),
             NameLen = Le32(E + 12), DataOff = Le32(E + 16), DataLen = Le32(E + 20);
    if (!InRange(TypeOff, TypeLen, Total) || !InRange(NameOff, NameLen, Total) ||
        !InRange(DataOff, DataLen, Total)) {
      return false;
    }
    TResourceEntry Entry;
    Entry.Type.assign(reinterpret_cast<const char*>(Block + TypeOff), TypeLen);
    Entry.Name.assign(reinterpret_cast<const char*>(Block + NameOff), NameLen);
    Entry.Data.assign(Block + DataOff, Block + DataOff + DataLen);
    Table.Entries.push_back(std::move(Entry));
  }
  return true;
}

}  // namespace

// The pointer refers into Entries, so it is valid only while the table lives and stays unchanged.
const TResourceEntry* TResourceTable::Find(const String& Type, const String& Name) const {
  for (const TResourceEntry& Entry : Entries) {
    if (SameText(Entry.Type, Type) && SameText(Entry.Name, Name)) return &Entry;
  }
  return nullptr;
}

// Adds to Table as it goes, so after false it may hold entries of earlier blocks. An empty section
// succeeds with nothing added.
bool ParseResourceSection(const uint8_t* Data, size_t Size, TResourceTable& Table) {
  size_t Pos = 0;
  while (Pos < Size) {
    size_t Left = Size - Pos;
    if (Left >= Fmt::BlockHeaderSize && std::memcmp(Data + Pos, Fmt::BlockMagic, 8) == 0) {
      uint32_t Total = Le32(Data + Pos + 8);
      if (Total < Fmt::BlockHeaderSize || Total > Left) return false;
      if (!ParseBlock(Data + Pos, Total, Table)) return false;
      // Rounds up to the next boundary: Total 40 gives 55 / 16 * 16 = 48. The last block may end
      // without padding, hence the min with Left.
      size_t Step = (static_cast<size_t>(Total) + Fmt::BlockAlignment - 1) / Fmt::BlockAlignment *
                    Fmt::BlockAlignment;
      Pos += std::min(Step, Left);
      continue;
    }
    // Anything between blocks must be padding.
    size_t Run = std::min(Left, Fmt::BlockAlignment);
    for (size_t I = 0; I < Run; ++I) {
      if (Data[Pos + I] != 0) return false;
    }
    Pos += Run;
  }
  return true;
}
