#pragma once
// Image sources: small drawings that the resource compiler renders at each size
// it is asked for, so an icon is crisp at 16 pixels and at 48 without a bitmap
// in the tree. Coordinates are in a 100 by 100 design square (0,0 top left);
// colours are #AARRGGBB or #RRGGBB (opaque). Shapes are drawn in order, each
// over the ones before, with 4 by 4 samples a pixel for smooth edges.
//
//   image 16 24 32 48          an image, rendered once per size listed
//     rect X0 Y0 X1 Y1 COLOUR
//     roundrect X0 Y0 X1 Y1 RADIUS COLOUR
//     circle CX CY R COLOUR
//     polygon COLOUR X Y X Y X Y ...
//     line WIDTH COLOUR X Y X Y ...   a stroke with round ends and joins
//   end
//
// "#" followed by a blank starts a comment. The images of a source are the
// renderings of its images in the order written (every size of the first
// image, then of the next).
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // 0xAARRGGBB, straight alpha, top row first
};

// Raises ScriptError (file and line) for a malformed source.
std::vector<Image> RenderImageSource(const std::string& Source, const std::string& File);

// The image-set payload of a module's resources (Winapi.ResourceFormat.h).
std::vector<uint8_t> EncodeImageSet(const std::vector<Image>& Images);

}  // namespace rc
