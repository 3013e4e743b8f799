/*
 * Turns a Windows icon group and the bitmaps it refers to into one image set. ReadImageSet checks
 * the group's directory, writes the set's header, then has the caller's lookup find each bitmap by
 * identifier for AppendImage to check and convert.
 */
#include "Winapi.Windows.IconGroup.h"

#include "Winapi.ResourceFormat.h"

namespace IconGroup {

namespace {

namespace Fmt = VelmoranResourceFormat;

constexpr size_t GroupHeaderSize = 6;
constexpr size_t GroupEntrySize = 14;
constexpr uint32_t DibHeaderSize = 40;

uint32_t Le32(const uint8_t* P) {
  // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}

unsigned Le16(const uint8_t* P) { return static_cast<unsigned>(P[0] | P[1] << 8); }

void PutDword(std::vector<uint8_t>& Out, uint32_t V) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<uint8_t>(V >> (8 * I) & 0xFF));
}

// One image as width, height and 0xAARRGGBB pixels top row first.
bool AppendImage(const uint8_t* Dib, size_t Size, std::vector<uint8_t>& Set) {
  if (Size < DibHeaderSize) return false;
  // The header's own length comes first: a later version of the header is
  // longer, and the pixels follow it, so it must lie inside what is held.
  const uint32_t Header = Le32(Dib);
  if (Header < DibHeaderSize || Header > Size) return false;
  // An icon's bitmap states twice its height, counting the mask rows after the colour rows: 32
  // means 16. A negative height, read as unsigned, stays far above MaxImageSide and is refused.
  const uint32_t Width = Le32(Dib + 4), Height = Le32(Dib + 8) / 2;
  if (Le16(Dib + 14) != 32 || Width == 0 || Height == 0 || Width > Fmt::MaxImageSide ||
      Height > Fmt::MaxImageSide)
    return false;
  // Divides so that no product can overflow. A 16 by 16 image needs 1024 pixel bytes; 1023 give
  // 255 / 16 = 15 rows and are refused.
  if ((Size - Header) / 4 / Width < Height) return false;
  PutDword(Set, Width);
  PutDword(Set, Height);
  for (uint32_t Row = 0; Row < Height; ++Row) {
    // Rows are stored bottom up, so output row 0 is read from stored row Height - 1.
    const uint8_t* Line = Dib + Header + static_cast<size_t>(Height - 1 - Row) * Width * 4;
    for (uint32_t X = 0; X < Width; ++X) {
      const uint8_t* P = Line + static_cast<size_t>(X) * 4;
      PutDword(Set, static_cast<uint32_t>(P[3]) << 24 | static_cast<uint32_t>(P[2]) << 16 |
                        static_cast<uint32_t>(P[1]) << 8 | P[0]);
    }
  }
  return true;
}

}  // namespace

// Set counts only when the result is true: a failure at a later image leaves the header and
// earlier images in it. An empty group succeeds with a count of 0.
bool ReadImageSet(const uint8_t* Group, size_t Size, const TImageLookup& Image,
                  std::vector<uint8_t>& Set) {
  if (Group == nullptr || Size < GroupHeaderSize) return false;
  const unsigned Count = Le16(Group + 4);
  if ((Size - GroupHeaderSize) / GroupEntrySize < Count) return false;
  Set.assign(Fmt::ImageSetMagic, Fmt::ImageSetMagic + 4);
  PutDword(Set, Count);
  for (unsigned I = 0; I < Count; ++I) {
    const uint8_t* Entry = Group + GroupHeaderSize + static_cast<size_t>(I) * GroupEntrySize;
    const uint8_t* Dib = nullptr;
    size_t DibSize = 0;
    if (!Image(Le16(Entry + 12), Dib, DibSize) || Dib == nullptr || !AppendImage(Dib, DibSize, Set))
      return false;
  }
  return true;
}

}  // namespace IconGroup
