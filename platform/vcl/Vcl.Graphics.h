#pragma once
// Bitmaps and icons: 32-bit pixel buffers behind Windows-style handles that the
// IDE may keep while the object lives.
#include "System.Classes.h"
#include "Winapi.Windows.h"

enum TColor : uint32_t {
  clNone = 0x1FFFFFFF,
  clBtnFace = 0xFF000000 | 15,
  clWindow = 0xFF000000 | 5,
  clWindowText = 0xFF000000 | 8,
  clGrayText = 0xFF000000 | 17
};

class TGraphic : public TObject {
 public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool Empty() const = 0;
};

class TIcon : public TGraphic {
 public:
  TIcon();
  ~TIcon() override;  // destroys the owned handle
  HICON GetHandle() const { return FHandle; }
  // Takes ownership of AHandle.
  void SetHandle(HICON AHandle);
  // Without a handle: the system's standard icon size (32).
  int GetWidth() const override;
  int GetHeight() const override;
  bool Empty() const override { return FHandle == nullptr; }
  const TPixelImage* GetImage() const;

 private:
  HICON FHandle = nullptr;
};

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  ~TBitmap() override;
  int GetWidth() const override { return FImage.Width; }
  int GetHeight() const override { return FImage.Height; }
  void SetSize(int AWidth, int AHeight);
  bool Empty() const override { return FImage.Width == 0 || FImage.Height == 0; }
  // Takes the icon's image, alpha included (the graphics library's icon-to-bitmap
  // assignment).
  void Assign(const TIcon& Source);
  uint32_t GetPixel(int X, int Y) const;
  void SetPixel(int X, int Y, uint32_t ARGB);
  const TPixelImage& GetImage() const { return FImage; }
  void SetImage(const TPixelImage& Image);
  // A GDI handle valid while the bitmap lives and its image is unchanged since.
  HBITMAP GetHandle();

 private:
  TPixelImage FImage;
  HBITMAP FHandle = nullptr;
};
