#pragma once
// A PE module's icon group in the system's own forms, read into the image set
// the Linux build stores (Winapi.ResourceFormat.h), so that the image code
// above both builds is one. The group (RT_GROUP_ICON) is a 6-byte header and
// a 14-byte entry an image, each entry naming an RT_ICON resource by number;
// each image is a 32-bit DIB, bottom-up, its height doubled for the mask.
// The Windows build hands it what FindResourceW finds; it is written without
// the system so that it is fuzzed where the sanitizers run.
//
// False, with Set not to be used, when the group is short, an image is
// missing, or an image is not a 32-bit DIB of sides 1..MaxImageSide whose
// header and pixels lie inside the resource:
//   a DIB whose header claims 0x7FFFFFF0 bytes of a 44-byte resource => false
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace IconGroup {

// The RT_ICON resource of number Id, or false when the module has none.
using TImageLookup = std::function<bool(unsigned Id, const uint8_t*& Data, size_t& Size)>;

bool ReadImageSet(const uint8_t* Group, size_t Size, const TImageLookup& Image,
                  std::vector<uint8_t>& Set);

}  // namespace IconGroup
