#pragma once
// Image lists: images of one size (16 by 16 unless set), 32-bit with alpha.
#include <vector>

#include "System.Classes.Component.h"
#include "Vcl.Graphics.h"

enum TColorDepth { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* AOwner = nullptr);
  ~TCustomImageList() override;
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  TColorDepth GetColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth Value) { FColorDepth = Value; }
  int GetCount() const { return static_cast<int>(FImages.size()); }
  // Adds a copy scaled to the list's size; index of the new image.
  int AddIcon(const TIcon& Image);
  int AddImage(const TPixelImage& Image);
  const TPixelImage& GetImage(int Index) const { return FImages.at(Index); }
  void Clear() { FImages.clear(); }

 private:
  int FWidth = 16;
  int FHeight = 16;
  TColorDepth FColorDepth = cd32Bit;
  std::vector<TPixelImage> FImages;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
};
