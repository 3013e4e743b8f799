// Icons, bitmaps and image sets. A handle is a number from a counter that never
// repeats, so a handle kept after DestroyIcon or DeleteObject is recognised as
// dead rather than silently naming a newer object, and an icon handle is never
// taken for a bitmap (their numbers carry different tags).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "Winapi.ResourceFormat.h"
#include "Winapi.Windows.h"

namespace {

namespace Fmt = VelmoranResourceFormat;

constexpr uintptr_t IconTag = 1;
constexpr uintptr_t BitmapTag = 2;
constexpr int StandardIconSize = 32;

class THandleTable {
 public:
  void* Add(uintptr_t Tag, const TPixelImage& Image) {
    std::lock_guard<std::mutex> Guard(FLock);
    uintptr_t Value = (++FCounter << 2) | Tag;
    FImages[Value] = std::make_unique<TPixelImage>(Image);
    // A handle is a tagged number, as the system's own handles are.
    return reinterpret_cast<void*>(Value);  // NOLINT(performance-no-int-to-ptr)
  }
  const TPixelImage* Find(uintptr_t Tag, const void* Handle) {
    uintptr_t Value = reinterpret_cast<uintptr_t>(Handle);
    if ((Value & 3) != Tag) return nullptr;
    std::lock_guard<std::mutex> Guard(FLock);
    auto It = FImages.find(Value);
    return It == FImages.end() ? nullptr : It->second.get();
  }
  bool Remove(uintptr_t Tag, const void* Handle) {
    uintptr_t Value = reinterpret_cast<uintptr_t>(Handle);
    if ((Value & 3) != Tag) return false;
    std::lock_guard<std::mutex> Guard(FLock);
    return FImages.erase(Value) == 1;
  }

 private:
  std::mutex FLock;
  uintptr_t FCounter = 0;
  std::map<uintptr_t, std::unique_ptr<TPixelImage>> FImages;
};

THandleTable& Handles() {
  static THandleTable Table;
  return Table;
}

bool IsSound(const TPixelImage& Image) {
  return Image.Width >= 0 && Image.Height >= 0 &&
         Image.Pixels.size() ==
             static_cast<size_t>(Image.Width) * static_cast<size_t>(Image.Height);
}

uint32_t Le32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
         static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24;
}

// The image that fits Width by Height best: the exact size, else the smallest
// larger one (shrinking keeps detail that growing would have to invent), else
// the largest.
const TPixelImage* BestFit(const std::vector<TPixelImage>& Images, int Width, int Height) {
  const TPixelImage* Larger = nullptr;
  const TPixelImage* Largest = nullptr;
  auto Area = [](const TPixelImage& I) { return static_cast<long long>(I.Width) * I.Height; };
  for (const TPixelImage& I : Images) {
    if (I.Width == Width && I.Height == Height) return &I;
    if (I.Width >= Width && I.Height >= Height && (!Larger || Area(I) < Area(*Larger))) Larger = &I;
    if (!Largest || Area(I) > Area(*Largest)) Largest = &I;
  }
  return Larger ? Larger : Largest;
}

// Premultiplied channels, so that resampling weighs colour by its coverage.
struct TSample {
  double A = 0, R = 0, G = 0, B = 0;
};

std::vector<TSample> Premultiply(const TPixelImage& Image) {
  std::vector<TSample> Out(Image.Pixels.size());
  for (size_t I = 0; I < Out.size(); ++I) {
    uint32_t P = Image.Pixels[I];
    double A = (P >> 24) / 255.0;
    Out[I] = {A, A * ((P >> 16) & 0xFF) / 255.0, A * ((P >> 8) & 0xFF) / 255.0,
              A * (P & 0xFF) / 255.0};
  }
  return Out;
}

// Resamples one axis: Lines lines of Source samples each become lines of Target
// samples. Horizontal lines are rows (row-major); vertical ones are columns.
std::vector<TSample> ResampleAxis(const std::vector<TSample>& In, int Source, int Target, int Lines,
                                  bool Horizontal) {
  std::vector<TSample> Out(static_cast<size_t>(Target) * Lines);
  auto At = [&](int Size, int Line, int I) -> size_t {
    return Horizontal ? static_cast<size_t>(Line) * Size + I
                      : static_cast<size_t>(I) * Lines + Line;
  };
  const double Ratio = static_cast<double>(Source) / Target;
  for (int Line = 0; Line < Lines; ++Line) {
    for (int I = 0; I < Target; ++I) {
      TSample S;
      if (Target <= Source) {
        // Area average over the source span [I * Ratio, (I + 1) * Ratio).
        double From = I * Ratio, To = (I + 1) * Ratio;
        for (int K = static_cast<int>(From); K < Source && K < To; ++K) {
          double W = std::min<double>(K + 1, To) - std::max<double>(K, From);
          const TSample& P = In[At(Source, Line, K)];
          S.A += P.A * W;
          S.R += P.R * W;
          S.G += P.G * W;
          S.B += P.B * W;
        }
        S.A /= Ratio;
        S.R /= Ratio;
        S.G /= Ratio;
        S.B /= Ratio;
      } else {
        double X = std::clamp((I + 0.5) * Ratio - 0.5, 0.0, static_cast<double>(Source - 1));
        int K = static_cast<int>(X);
        int K1 = std::min(K + 1, Source - 1);
        double F = X - K;
        const TSample& P = In[At(Source, Line, K)];
        const TSample& Q = In[At(Source, Line, K1)];
        S = {P.A + (Q.A - P.A) * F, P.R + (Q.R - P.R) * F, P.G + (Q.G - P.G) * F,
             P.B + (Q.B - P.B) * F};
      }
      Out[At(Target, Line, I)] = S;
    }
  }
  return Out;
}

uint32_t Unpremultiply(const TSample& S) {
  auto Byte = [](double V) {
    return static_cast<uint32_t>(std::lround(std::clamp(V, 0.0, 1.0) * 255));
  };
  uint32_t A = Byte(S.A);
  if (A == 0) return 0;
  return A << 24 | Byte(S.R / S.A) << 16 | Byte(S.G / S.A) << 8 | Byte(S.B / S.A);
}

}  // namespace

TPixelImage ScaleImage(const TPixelImage& Image, int Width, int Height) {
  TPixelImage Result;
  Result.Width = std::max(Width, 0);
  Result.Height = std::max(Height, 0);
  Result.Pixels.assign(static_cast<size_t>(Result.Width) * Result.Height, 0);
  if (!IsSound(Image) || Image.Width == 0 || Image.Height == 0 || Result.Pixels.empty()) {
    return Result;
  }
  if (Image.Width == Width && Image.Height == Height) return Image;
  // Columns first, then rows: separable filters give the same result either way.
  std::vector<TSample> Samples = Premultiply(Image);
  Samples = ResampleAxis(Samples, Image.Width, Width, Image.Height, true);
  Samples = ResampleAxis(Samples, Image.Height, Height, Width, false);
  for (size_t I = 0; I < Samples.size(); ++I) Result.Pixels[I] = Unpremultiply(Samples[I]);
  return Result;
}

bool DecodeImageSet(const std::vector<uint8_t>& Data, std::vector<TPixelImage>& Images) {
  if (Data.size() < Fmt::ImageSetHeaderSize ||
      std::memcmp(Data.data(), Fmt::ImageSetMagic, sizeof(Fmt::ImageSetMagic)) != 0) {
    return false;
  }
  const uint32_t Count = Le32(Data.data() + 4);
  std::vector<TPixelImage> Decoded;
  size_t Pos = Fmt::ImageSetHeaderSize;
  for (uint32_t N = 0; N < Count; ++N) {
    if (Data.size() - Pos < 8) return false;
    uint32_t Width = Le32(Data.data() + Pos), Height = Le32(Data.data() + Pos + 4);
    Pos += 8;
    if (Width == 0 || Height == 0 || Width > Fmt::MaxImageSide || Height > Fmt::MaxImageSide) {
      return false;
    }
    size_t Pixels = static_cast<size_t>(Width) * Height;
    if ((Data.size() - Pos) / 4 < Pixels) return false;
    TPixelImage Image;
    Image.Width = static_cast<int>(Width);
    Image.Height = static_cast<int>(Height);
    Image.Pixels.resize(Pixels);
    for (size_t I = 0; I < Pixels; ++I, Pos += 4) Image.Pixels[I] = Le32(Data.data() + Pos);
    Decoded.push_back(std::move(Image));
  }
  if (Pos != Data.size()) return false;  // trailing bytes: not what the compiler writes
  Images = std::move(Decoded);
  return true;
}

bool LoadImageSet(HMODULE Module, const String& Type, const String& Name,
                  std::vector<TPixelImage>& Images) {
  std::vector<uint8_t> Data;
  return FindResourceData(Module, Type, Name, Data) && DecodeImageSet(Data, Images);
}

HANDLE LoadImage(HINSTANCE Module, const String& Name, UINT Type, int cx, int cy, UINT Flags) {
  (void)Flags;  // default colour handling is the only one there is: 32 bits with alpha
  // A size no icon can have fails here rather than as a huge allocation.
  const int MaxSide = static_cast<int>(Fmt::MaxImageSide);
  if (Type != IMAGE_ICON || cx < 0 || cy < 0 || cx > MaxSide || cy > MaxSide) return nullptr;
  std::vector<TPixelImage> Images;
  if (!LoadImageSet(Module, RT_GROUP_ICON, Name, Images) || Images.empty()) return nullptr;
  // A zero size means the image's own size, of the image meant for the standard size.
  const TPixelImage* Best = BestFit(Images, cx ? cx : StandardIconSize, cy ? cy : StandardIconSize);
  int Width = cx ? cx : Best->Width;
  int Height = cy ? cy : Best->Height;
  return CreateIconFromImage(ScaleImage(*Best, Width, Height));
}

HICON CreateIconFromImage(const TPixelImage& Image) {
  if (!IsSound(Image)) return nullptr;
  return static_cast<HICON>(Handles().Add(IconTag, Image));
}

bool DestroyIcon(HICON Icon) { return Handles().Remove(IconTag, Icon); }

const TPixelImage* GetIconImage(HICON Icon) { return Handles().Find(IconTag, Icon); }

HBITMAP CreateBitmapFromImage(const TPixelImage& Image) {
  if (!IsSound(Image)) return nullptr;
  return static_cast<HBITMAP>(Handles().Add(BitmapTag, Image));
}

bool DeleteObject(HBITMAP Bitmap) { return Handles().Remove(BitmapTag, Bitmap); }

const TPixelImage* GetBitmapImage(HBITMAP Bitmap) { return Handles().Find(BitmapTag, Bitmap); }
