// A module's resource section comes from whatever file the IDE was told to
// load; whatever it holds, reading it, its image sets and its version tree
// either yields values inside the input or refuses, never reads past it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"

namespace {

void WalkVersion(const std::vector<uint8_t>& Resource) {
  // GetFileVersionInfo hands VerQueryValue only blocks whose root length fits
  // what it copied; hold the input to the same rule.
  if (Resource.size() < 2 || (Resource[0] | Resource[1] << 8) > static_cast<int>(Resource.size()))
    return;
  std::vector<uint8_t> Block(Resource);
  const char* Paths[] = {"\\", "\\StringFileInfo", "\\StringFileInfo\\040904E4\\ProductVersion",
                         "\\VarFileInfo\\Translation", "\\A\\B\\C\\D"};
  for (const char* Path : Paths) {
    void* Buffer = nullptr;
    UINT Len = 0;
    if (!VerQueryValue(Block.data(), Path, &Buffer, &Len) || Len == 0) continue;
    const auto* Begin = static_cast<const uint8_t*>(Buffer);
    if (Begin < Block.data() || Begin > Block.data() + Block.size()) __builtin_trap();
    volatile uint8_t Sink = Begin[0];
    (void)Sink;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TResourceTable Table;
  if (!ParseResourceSection(Data, Size, Table)) return 0;
  for (const TResourceEntry& Entry : Table.Entries) {
    std::vector<TPixelImage> Images;
    if (DecodeImageSet(Entry.Data, Images)) {
      for (const TPixelImage& Image : Images) {
        TPixelImage Small = ScaleImage(Image, 16, 16);
        if (Small.Pixels.size() != 256) __builtin_trap();
      }
    }
    WalkVersion(Entry.Data);
  }
  return 0;
}
