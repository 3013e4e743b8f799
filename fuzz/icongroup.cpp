// The Windows build reads a module's icon group and its images from whatever
// module the IDE was told to load; here the same reader runs on bytes alone.
// The input is a group (its length in the first two bytes), then the images,
// each a 16-bit length and its bytes, image 1 first. Whatever they claim, the
// reader yields an image set the image code decodes, or refuses, never reads
// past what it was given.
#include <cstdint>
#include <vector>

#include "Winapi.Windows.IconGroup.h"
#include "Winapi.Windows.h"

namespace {

struct TSlice {
  const uint8_t* Data;
  size_t Size;
};

// The next length-prefixed slice, or false when the input ends first.
bool TakeSlice(const uint8_t*& At, const uint8_t* End, TSlice& Slice) {
  if (End - At < 2) return false;
  const size_t Length = static_cast<size_t>(At[0] | At[1] << 8);
  At += 2;
  if (static_cast<size_t>(End - At) < Length) return false;
  Slice = {At, Length};
  At += Length;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const uint8_t* At = Data;
  const uint8_t* const End = Data + Size;
  TSlice Group{};
  if (!TakeSlice(At, End, Group)) return 0;
  // Each slice copied alone, so that reading past one is reading past a block.
  std::vector<std::vector<uint8_t>> Images;
  for (TSlice Image{}; TakeSlice(At, End, Image);)
    Images.emplace_back(Image.Data, Image.Data + Image.Size);
  const std::vector<uint8_t> GroupData(Group.Data, Group.Data + Group.Size);

  std::vector<uint8_t> Set;
  const bool Read = IconGroup::ReadImageSet(
      GroupData.data(), GroupData.size(),
      [&Images](unsigned Id, const uint8_t*& Image, size_t& ImageSize) {
        if (Id == 0 || Id > Images.size()) return false;
        Image = Images[Id - 1].data();
        ImageSize = Images[Id - 1].size();
        return true;
      },
      Set);
  if (!Read) return 0;
  std::vector<TPixelImage> Decoded;
  if (!DecodeImageSet(Set, Decoded)) __builtin_trap();
  if (Decoded.size() != static_cast<size_t>(GroupData[4] | GroupData[5] << 8)) __builtin_trap();
  return 0;
}
