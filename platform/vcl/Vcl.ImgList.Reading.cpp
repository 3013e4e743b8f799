// An image list as a form resource describes it. Its images are not part of
// the text: the module keeps them as an image-set resource of their own.
#include "System.Classes.DfmReader.h"
#include "System.SysUtils.Strings.h"
#include "Vcl.ImgList.h"

namespace {

// Larger images than any icon; the list scales every image it is given to its size.
constexpr int MaxImageSide = 1024;

bool ReadImageListProperty(TComponent* Instance, TReader& Reader, const String& Name,
                           const TDfmValue& Value) {
  auto* List = dynamic_cast<TCustomImageList*>(Instance);
  if (!List) return false;
  if (SameText(Name, "Width")) {
    List->SetWidth(Reader.ReadInteger(Value, 1, MaxImageSide));
  } else if (SameText(Name, "Height")) {
    List->SetHeight(Reader.ReadInteger(Value, 1, MaxImageSide));
  } else if (SameText(Name, "ColorDepth")) {
    List->SetColorDepth(
        Reader.ReadEnum<TColorDepth>(Value, {{"cdDeviceDependent", cdDeviceDependent},
                                             {"cd4Bit", cd4Bit},
                                             {"cd8Bit", cd8Bit},
                                             {"cd16Bit", cd16Bit},
                                             {"cd24Bit", cd24Bit},
                                             {"cd32Bit", cd32Bit}}));
  } else if (SameText(Name, "Left") || SameText(Name, "Top")) {
    Reader.ReadExtent(Value);  // where the designer shows the component
  } else {
    return false;
  }
  return true;
}

[[maybe_unused]] const bool Registered = [] {
  RegisterClass("TImageList",
                {[](TComponent* AOwner) -> TComponent* { return new TImageList(AOwner); },
                 ReadImageListProperty});
  return true;
}();

}  // namespace
