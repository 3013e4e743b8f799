/*
 * Turns the text of small drawings into pixel images and packs such images into one byte set.
 * RenderImageSource has SourceParser check the whole text and build the Drawings, then calls
 * Render for each size of each Drawing, so a malformed source raises before a pixel is drawn.
 * Render asks Coverage, and through it Contains, how much of a pixel a shape fills. Contains reads
 * a shape's Numbers by position and relies on ParseShape having checked their count.
 */
#include "ImageSource.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "RcLexer.h"
#include "Winapi.ResourceFormat.h"

namespace rc {

namespace {

// Field order matters, as ParseColor fills it by position. Render's canvas uses the same type, but
// with R, G and B multiplied by A.
struct Color {
  double A = 0, R = 0, G = 0, B = 0;  // 0..1, straight
};

enum class ShapeKind { Rect, RoundRect, Circle, Polygon, Line };

// Numbers holds X0 Y0 X1 Y1 for Rect, the same plus a radius for RoundRect, centre and radius for
// Circle, and X Y pairs for Polygon and Line.
struct Shape {
  ShapeKind Kind = ShapeKind::Rect;
  Color Paint;
  std::vector<double> Numbers;  // the shape's coordinates in design units
  double Width = 0;             // strokes
};

struct Drawing {
  std::vector<int> Sizes;
  std::vector<Shape> Shapes;
};

double DistanceToSegment(double PX, double PY, double AX, double AY, double BX, double BY) {
  double DX = BX - AX, DY = BY - AY;
  double Len2 = DX * DX + DY * DY;
  // T is how far along the segment the nearest point lies, 0 at A and 1 at B. Clamping it gives
  // strokes their round ends, and a zero-length segment takes 0 instead of dividing by zero.
  double T = Len2 > 0 ? ((PX - AX) * DX + (PY - AY) * DY) / Len2 : 0;
  T = std::clamp(T, 0.0, 1.0);
  double X = AX + T * DX - PX, Y = AY + T * DY - PY;
  return std::sqrt(X * X + Y * Y);
}

// Even-odd rule, which is what a simple outline needs.
bool InsidePolygon(const std::vector<double>& P, double X, double Y) {
  bool Inside = false;
  size_t N = P.size() / 2;
  for (size_t I = 0, J = N - 1; I < N; J = I++) {
    double XI = P[2 * I], YI = P[2 * I + 1], XJ = P[2 * J], YJ = P[2 * J + 1];
    // An edge counts only if its ends lie on different sides of Y, so a horizontal edge never
    // reaches the division. A corner level with Y is on the same side for both of its edges.
    if ((YI > Y) != (YJ > Y) && X < (XJ - XI) * (Y - YI) / (YJ - YI) + XI) Inside = !Inside;
  }
  return Inside;
}

bool Contains(const Shape& S, double X, double Y) {
  const std::vector<double>& N = S.Numbers;
  switch (S.Kind) {
    case ShapeKind::Rect:
      return X >= N[0] && X < N[2] && Y >= N[1] && Y < N[3];
    case ShapeKind::RoundRect: {
      if (!(X >= N[0] && X < N[2] && Y >= N[1] && Y < N[3])) return false;
      // The radius is held to half the shorter side: a 20 by 10 shape with radius 8 gets 5. Beyond
      // that the corner centres would cross and clamp's bounds would be reversed.
      double R = std::min({N[4], (N[2] - N[0]) / 2, (N[3] - N[1]) / 2});
      // (CX, CY) is the nearest point of the rectangle shrunk by R on each side, so the distance
      // test cuts away only the corners.
      double CX = std::clamp(X, N[0] + R, N[2] - R);
      double CY = std::clamp(Y, N[1] + R, N[3] - R);
      return (X - CX) * (X - CX) + (Y - CY) * (Y - CY) <= R * R;
    }
    case ShapeKind::Circle:
      return (X - N[0]) * (X - N[0]) + (Y - N[1]) * (Y - N[1]) <= N[2] * N[2];
    case ShapeKind::Polygon:
      return InsidePolygon(N, X, Y);
    case ShapeKind::Line:
      for (size_t I = 0; I + 3 < N.size(); I += 2) {
        if (DistanceToSegment(X, Y, N[I], N[I + 1], N[I + 2], N[I + 3]) <= S.Width / 2) return true;
      }
      return N.size() == 2 && DistanceToSegment(X, Y, N[0], N[1], N[0], N[1]) <= S.Width / 2;
  }
  return false;
}

constexpr int Samples = 4;

// How many of the pixel's Samples x Samples sample points the shape covers.
int Coverage(const Shape& S, int X, int Y, double Scale) {
  int Hits = 0;
  for (int SY = 0; SY < Samples; ++SY) {
    for (int SX = 0; SX < Samples; ++SX) {
      // Samples sit at the centres of a 4 by 4 grid inside the pixel: at Size 16, Scale is 6.25
      // and the first sample is at 0.125 * 6.25 = 0.78 design units.
      double PX = (X + (SX + 0.5) / Samples) * Scale;
      double PY = (Y + (SY + 0.5) / Samples) * Scale;
      if (Contains(S, PX, PY)) ++Hits;
    }
  }
  return Hits;
}

Image Render(const Drawing& D, int Size) {
  Image Out;
  Out.Width = Out.Height = Size;
  // Premultiplied while compositing.
  std::vector<Color> Canvas(static_cast<size_t>(Size) * Size);
  const double Scale = 100.0 / Size;
  for (const Shape& S : D.Shapes) {
    for (int Y = 0; Y < Size; ++Y) {
      for (int X = 0; X < Size; ++X) {
        const int Hits = Coverage(S, X, Y, Scale);
        if (Hits == 0) continue;
        // Opaque red with 8 of 16 hits on an empty canvas gives A = 0.5, so C.R and C.A both
        // become 0.5.
        double A = S.Paint.A * Hits / (Samples * Samples);
        Color& C = Canvas[static_cast<size_t>(Y) * Size + X];
        C.R = S.Paint.R * A + C.R * (1 - A);
        C.G = S.Paint.G * A + C.G * (1 - A);
        C.B = S.Paint.B * A + C.B * (1 - A);
        C.A = A + C.A * (1 - A);
      }
    }
  }
  Out.Pixels.reserve(Canvas.size());
  for (const Color& C : Canvas) {
    auto Byte = [](double V) {
      return static_cast<uint32_t>(std::lround(std::clamp(V, 0.0, 1.0) * 255));
    };
    uint32_t A = Byte(C.A);
    uint32_t R = 0, G = 0, B = 0;
    // Goes back to straight alpha: 0.5 / 0.5 restores red to 255 beside alpha 128, which is
    // 0x80FF0000. An alpha that rounds to 0 leaves the whole pixel 0, which also avoids dividing
    // by zero.
    if (A != 0) {
      R = Byte(C.R / C.A);
      G = Byte(C.G / C.A);
      B = Byte(C.B / C.A);
    }
    Out.Pixels.push_back(A << 24 | R << 16 | G << 8 | B);
  }
  return Out;
}

bool IsColor(const std::string& Word) {
  if (Word.size() != 7 && Word.size() != 9) return false;
  return std::all_of(Word.begin() + 1, Word.end(),
                     [](char C) { return std::isxdigit(static_cast<unsigned char>(C)) != 0; });
}

class SourceParser {
 public:
  SourceParser(const std::string& AFile) : File(AFile) {}

  // One pass over the drawing, line by line, in the order the format reads.
  // NOLINTNEXTLINE(readability-function-cognitive-complexity)
  std::vector<Drawing> Parse(const std::string& Source) {
    std::vector<Drawing> Drawings;
    std::istringstream Lines(Source);
    std::string Text;
    bool Open = false;
    while (std::getline(Lines, Text)) {
      ++Line;
      std::istringstream Words(Text);
      std::vector<std::string> W;
      for (std::string Word; Words >> Word;) {
        // Colours start with '#' too, so only a '#' standing alone opens a comment.
        if (Word == "#") break;
        W.push_back(Word);
      }
      if (W.empty()) continue;
      if (W[0] == "image") {
        if (Open) Fail("\"image\" inside an image (missing \"end\")");
        if (W.size() < 2) Fail("\"image\" needs at least one size");
        Drawing D;
        for (size_t I = 1; I < W.size(); ++I) {
          double Size = Number(W[I]);
          // Checked before the cast to int, so 16.5 is refused instead of being cut to 16.
          if (Size < 1 || Size > VelmoranResourceFormat::MaxImageSide || Size != std::floor(Size))
            Fail("bad image size '" + W[I] + "'");
          D.Sizes.push_back(static_cast<int>(Size));
        }
        Drawings.push_back(D);
        Open = true;
      } else if (W[0] == "end") {
        if (!Open) Fail("\"end\" without \"image\"");
        Open = false;
      } else {
        if (!Open) Fail("shape outside an image");
        Drawings.back().Shapes.push_back(ParseShape(W));
      }
    }
    if (Open) Fail("image is not closed with \"end\"");
    if (Drawings.empty()) Fail("no image");
    return Drawings;
  }

 private:
  [[noreturn]] void Fail(const std::string& Message) const {
    throw ScriptError(Where(File, Line) + Message);
  }

  double Number(const std::string& Word) const {
    char* End = nullptr;
    double V = std::strtod(Word.c_str(), &End);
    // The whole word must be used up, so "12px" fails; isfinite turns down "nan", "inf" and values
    // too large for a double.
    if (Word.empty() || *End != '\0' || !std::isfinite(V)) Fail("bad number '" + Word + "'");
    return V;
  }

  Color ParseColor(const std::string& Word) const {
    uint32_t V = 0;
    bool Ok = IsColor(Word) && ParseNumber("0x" + Word.substr(1), V);
    if (!Ok) Fail("bad colour '" + Word + "' (want #AARRGGBB or #RRGGBB)");
    // Six digits leave the alpha byte 0, so it is set to opaque here: #FF8000 reads as 0x00FF8000
    // and becomes 0xFFFF8000.
    if (Word.size() == 7) V |= 0xFF000000u;
    return Color{(V >> 24) / 255.0, ((V >> 16) & 0xFF) / 255.0, ((V >> 8) & 0xFF) / 255.0,
                 (V & 0xFF) / 255.0};
  }

  Shape ParseShape(const std::vector<std::string>& W) const {
    Shape S;
    auto Numbers = [&](size_t From, size_t To) {
      for (size_t I = From; I < To; ++I) S.Numbers.push_back(Number(W[I]));
    };
    auto Want = [&](size_t Count) {
      if (W.size() != Count)
        Fail("\"" + W[0] + "\" takes " + std::to_string(Count - 1) + " values");
    };
    if (W[0] == "rect") {
      Want(6);
      S.Kind = ShapeKind::Rect;
      Numbers(1, 5);
      S.Paint = ParseColor(W[5]);
    } else if (W[0] == "roundrect") {
      Want(7);
      S.Kind = ShapeKind::RoundRect;
      Numbers(1, 6);
      S.Paint = ParseColor(W[6]);
    } else if (W[0] == "circle") {
      Want(5);
      S.Kind = ShapeKind::Circle;
      Numbers(1, 4);
      S.Paint = ParseColor(W[4]);
    } else if (W[0] == "polygon") {
      // The name, the colour and X Y pairs make an even count of words; three points need 2 + 6 =
      // 8.
      if (W.size() < 8 || W.size() % 2 != 0)
        Fail("\"polygon\" takes a colour and three or more points");
      S.Kind = ShapeKind::Polygon;
      S.Paint = ParseColor(W[1]);
      Numbers(2, W.size());
    } else if (W[0] == "line") {
      if (W.size() < 5 || W.size() % 2 != 1) Fail("\"line\" takes a width, a colour and points");
      S.Kind = ShapeKind::Line;
      S.Width = Number(W[1]);
      S.Paint = ParseColor(W[2]);
      Numbers(3, W.size());
    } else {
      Fail("unknown shape '" + W[0] + "'");
    }
    return S;
  }

  std::string File;
  int Line = 0;
};

void PutDword(std::vector<uint8_t>& Out, uint32_t V) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<uint8_t>(V >> (8 * I)));
}

}  // namespace

std::vector<Image> RenderImageSource(const std::string& Source, const std::string& File) {
  std::vector<Image> Images;
  for (const Drawing& D : SourceParser(File).Parse(Source)) {
    for (int Size : D.Sizes) Images.push_back(Render(D, Size));
  }
  return Images;
}

// The count comes after the four magic bytes, then width, height and pixels for each image, so one
// 16 by 16 image takes 4 + 4 + 8 + 1024 = 1040 bytes. IconGroupImages in
// Winapi.Windows.Resources.cpp builds the same layout, so the two must change together.
std::vector<uint8_t> EncodeImageSet(const std::vector<Image>& Images) {
  std::vector<uint8_t> Out(VelmoranResourceFormat::ImageSetMagic,
                           VelmoranResourceFormat::ImageSetMagic + 4);
  PutDword(Out, static_cast<uint32_t>(Images.size()));
  for (const Image& I : Images) {
    PutDword(Out, static_cast<uint32_t>(I.Width));
    PutDword(Out, static_cast<uint32_t>(I.Height));
    for (uint32_t P : I.Pixels) PutDword(Out, P);
  }
  return Out;
}

}  // namespace rc
