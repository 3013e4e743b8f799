#include "PngWriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The value is inverted on entry and again on return, so an earlier result can be passed as Crc to
// continue over more data. The table is built once, on the first call.
uint32_t Crc32(const uint8_t* Data, size_t Size, uint32_t Crc = 0) {
  static const std::array<uint32_t, 256> Table = [] {
    std::array<uint32_t, 256> T{};
    for (uint32_t N = 0; N < 256; ++N) {
      uint32_t C = N;
      for (int K = 0; K < 8; ++K) C = (C & 1) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
      T[N] = C;
    }
    return T;
  }();
  Crc = ~Crc;
  for (size_t I = 0; I < Size; ++I) Crc = Table[(Crc ^ Data[I]) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}

uint32_t Adler32(const std::vector<uint8_t>& Data) {
  uint32_t A = 1, B = 0;
  for (uint8_t Byte : Data) {
    // Reducing at every step keeps both sums below 65536, so each fits its half of the result.
    // Empty data gives 1.
    A = (A + Byte) % 65521;
    B = (B + A) % 65521;
  }
  return (B << 16) | A;
}

// Deflate's bit stream: values least significant bit first, Huffman codes
// most significant bit first.
class TBitWriter {
 public:
  void Bits(uint32_t Value, int Count) {
    for (int I = 0; I < Count; ++I) Bit((Value >> I) & 1);
  }
  void Code(uint32_t Code, int Length) {
    for (int I = Length - 1; I >= 0; --I) Bit((Code >> I) & 1);
  }
  std::vector<uint8_t> Finish() {
    // A last partial byte goes out with its unused high bits zero, as FByte is cleared after each
    // full byte.
    if (FCount) FOut.push_back(FByte);
    FCount = 0;
    return std::move(FOut);
  }

 private:
  void Bit(uint32_t B) {
    FByte |= static_cast<uint8_t>(B << FCount);
    if (++FCount == 8) {
      FOut.push_back(FByte);
      FByte = 0;
      FCount = 0;
    }
  }
  std::vector<uint8_t> FOut;
  uint8_t FByte = 0;
  int FCount = 0;
};

// The fixed literal/length code of deflate.
void Symbol(TBitWriter& W, int S) {
  // The code length depends on the range: 8, 9, 7 and 8 bits. Literal 65 is sent as 0x71 in 8
  // bits, and the end mark 256 as seven zero bits.
  if (S < 144)
    W.Code(0x30 + S, 8);
  else if (S < 256)
    W.Code(0x190 + S - 144, 9);
  else if (S < 280)
    W.Code(S - 256, 7);
  else
    W.Code(0xC0 + S - 280, 8);
}

constexpr int LengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DistanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void Match(TBitWriter& W, int Length, int Distance) {
  // Searching from the top finds the largest base that is not above the length. Length 14 gives
  // index 9 (base 13), so symbol 266 and one extra bit holding 1. Length 258 gets its own symbol,
  // 285, without extra bits.
  int L = 28;
  while (LengthBase[L] > Length) --L;
  Symbol(W, 257 + L);
  W.Bits(Length - LengthBase[L], LengthExtra[L]);
  // Distances work the same way: 6 gives index 4 (base 5) and one extra bit holding 1. The
  // distance must be at least 1, or the loop would run below the table.
  int D = 29;
  while (DistanceBase[D] > Distance) --D;
  W.Code(D, 5);
  W.Bits(Distance - DistanceBase[D], DistanceExtra[D]);
}

// Earlier repeats of the bytes at a position, found through a hash of the next
// three bytes, a few candidates deep.
class TRepeatFinder {
 public:
  static constexpr int Window = 32768, MaxLength = 258, HashSize = 1 << 15, Depth = 16;

  explicit TRepeatFinder(const std::vector<uint8_t>& In)
      : FIn(In), FHead(HashSize, -1), FPrevious(In.size(), -1) {}

  void Insert(size_t At) {
    if (At + 2 >= FIn.size()) return;
    const int H = Hash(At);
    FPrevious[At] = FHead[H];
    FHead[H] = static_cast<int>(At);
  }

  // The longest repeat of the bytes at I: Length 0 for none.
  void Longest(size_t I, int& BestLength, int& BestDistance) const {
    BestLength = 0;
    BestDistance = 0;
    if (I + 2 >= FIn.size()) return;
    int Candidate = FHead[Hash(I)];
    for (int Probe = 0; Candidate >= 0 && Probe < Depth; ++Probe) {
      const int Distance = static_cast<int>(I) - Candidate;
      if (Distance > Window) break;
      const int Length = Common(static_cast<size_t>(Candidate), I);
      if (Length > BestLength) {
        BestLength = Length;
        BestDistance = Distance;
        if (Length == MaxLength) break;
      }
      Candidate = FPrevious[Candidate];
    }
  }

 private:
  int Hash(size_t I) const {
    return ((FIn[I] << 10) ^ (FIn[I + 1] << 5) ^ FIn[I + 2]) & (HashSize - 1);
  }

  // How many bytes at Earlier and at I agree, up to the longest match.
  int Common(size_t Earlier, size_t I) const {
    int Length = 0;
    while (Length < MaxLength && I + Length < FIn.size() &&
           FIn[Earlier + Length] == FIn[I + Length])
      ++Length;
    return Length;
  }

  const std::vector<uint8_t>& FIn;
  std::vector<int> FHead, FPrevious;
};

// One final block with the fixed codes.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& In) {
  TRepeatFinder Repeats(In);
  TBitWriter W;
  W.Bits(1, 1);  // the last block
  W.Bits(1, 2);  // fixed codes
  size_t I = 0;
  while (I < In.size()) {
    int Length = 0, Distance = 0;
    Repeats.Longest(I, Length, Distance);
    if (Length >= 3) {
      Match(W, Length, Distance);
      for (int K = 0; K < Length; ++K) Repeats.Insert(I + K);
      I += Length;
    } else {
      Symbol(W, In[I]);
      Repeats.Insert(I);
      ++I;
    }
  }
  Symbol(W, 256);
  return W.Finish();
}

void Put32(std::string& Out, uint32_t V) {
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    Out.push_back(static_cast<char>((V >> Shift) & 0xFF));
}

void Chunk(std::string& Out, const char* Type, const std::vector<uint8_t>& Data) {
  Put32(Out, static_cast<uint32_t>(Data.size()));
  // The checksum covers the type and the data but not the length, so these two are joined first.
  std::vector<uint8_t> Body(Type, Type + 4);
  Body.insert(Body.end(), Data.begin(), Data.end());
  Out.append(reinterpret_cast<const char*>(Body.data()), Body.size());
  Put32(Out, Crc32(Body.data(), Body.size()));
}

std::vector<uint8_t> Be32(uint32_t V) {
  return {static_cast<uint8_t>(V >> 24), static_cast<uint8_t>(V >> 16),
          static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V)};
}

}  // namespace

std::string EncodePng(const TPixelImage& Image, int DotsPerInch) {
  std::string Out("\x89PNG\r\n\x1a\n", 8);
  std::vector<uint8_t> Header = Be32(Image.Width);
  for (uint8_t B : Be32(Image.Height)) Header.push_back(B);
  for (uint8_t B : {8, 6, 0, 0, 0}) Header.push_back(B);  // 8-bit RGBA, no interlace
  Chunk(Out, "IHDR", Header);
  // PNG stores pixels per metre: 96 per inch becomes 3779.5, rounded to 3780.
  const uint32_t PerMeter = static_cast<uint32_t>(std::lround(DotsPerInch / 0.0254));
  std::vector<uint8_t> Physical = Be32(PerMeter);
  for (uint8_t B : Be32(PerMeter)) Physical.push_back(B);
  Physical.push_back(1);  // the unit is the metre
  Chunk(Out, "pHYs", Physical);

  std::vector<uint8_t> Raw;
  Raw.reserve(static_cast<size_t>(Image.Height) * (Image.Width * 4 + 1));
  for (int Y = 0; Y < Image.Height; ++Y) {
    Raw.push_back(0);  // no filter
    for (int X = 0; X < Image.Width; ++X) {
      // A pixel holds alpha in its top byte, then red, green and blue; the file wants alpha last.
      // 0xFF102030 is written as 10 20 30 FF.
      const uint32_t P = Image.Pixels[static_cast<size_t>(Y) * Image.Width + X];
      Raw.push_back(static_cast<uint8_t>(P >> 16));
      Raw.push_back(static_cast<uint8_t>(P >> 8));
      Raw.push_back(static_cast<uint8_t>(P));
      Raw.push_back(static_cast<uint8_t>(P >> 24));
    }
  }
  std::vector<uint8_t> Stream = {0x78, 0x01};
  const std::vector<uint8_t> Packed = Deflate(Raw);
  Stream.insert(Stream.end(), Packed.begin(), Packed.end());
  // The checksum is taken over the raw rows, not the packed bytes, and stored high byte first.
  for (uint8_t B : Be32(Adler32(Raw))) Stream.push_back(B);
  Chunk(Out, "IDAT", Stream);
  Chunk(Out, "IEND", {});
  return Out;
}
