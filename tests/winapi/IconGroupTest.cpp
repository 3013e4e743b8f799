// The icon reader of the Windows build takes its group and images from
// whatever module the IDE was told to load; whatever they claim, it yields the
// image set or refuses, never reads past what the module holds.
#include <gtest/gtest.h>

#include <map>

#include "Winapi.Windows.IconGroup.h"
#include "Winapi.Windows.h"

namespace {

// Low byte first, as resources store their numbers; anything above 16 bits is dropped.
void Put16(std::vector<uint8_t>& Out, unsigned V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}

void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<uint8_t>(V >> (8 * I)));
}

// A BITMAPINFOHEADER of HeaderSize bytes and Width x Height pixels, bottom row
// first as in a DIB; pixel (X, Y) is 0xFF0000yx in BGRA order.
std::vector<uint8_t> Dib(uint32_t Width, uint32_t Height, unsigned Bits = 32,
                         uint32_t HeaderSize = 40) {
  std::vector<uint8_t> Out;
  Put32(Out, HeaderSize);
  Put32(Out, Width);
  Put32(Out, Height * 2);  // the mask's rows too
  Put16(Out, 1);
  Put16(Out, Bits);
  // The fields so far take 16 bytes; zeros fill the rest of the header. The max keeps those 16
  // even if HeaderSize is smaller.
  Out.resize(std::max<size_t>(Out.size(), HeaderSize), 0);
  // The test reads Row before the decrement, so the body sees Height - 1 down to 0 and the
  // unsigned counter never wraps inside it.
  for (uint32_t Row = Height; Row-- > 0;) {
    for (uint32_t X = 0; X < Width; ++X) {
      // Row and X each need to stay below 16 to keep their own hex digit: X 1 in row 2 gives 0x21.
      Out.push_back(static_cast<uint8_t>(Row << 4 | X));  // blue
      Out.push_back(0);
      Out.push_back(0);
      Out.push_back(0xFF);  // alpha
    }
  }
  // No mask bytes follow, though the height field counts them, and a pixel takes four bytes
  // whatever Bits says: Dib(2, 3) is 40 + 24 = 64 bytes.
  return Out;
}

// A 6-byte header, then 14 bytes an entry with the id in the last two. The rest of each entry
// stays zero, so an image's size can only come from its own header.
std::vector<uint8_t> Group(const std::vector<unsigned>& Ids) {
  std::vector<uint8_t> Out;
  Put16(Out, 0);
  Put16(Out, 1);
  Put16(Out, static_cast<unsigned>(Ids.size()));
  for (unsigned Id : Ids) {
    Out.resize(Out.size() + 12, 0);
    Put16(Out, Id);
  }
  return Out;
}

// Stands in for a loaded module. The lookup hands out pointers into Icons, not copies, so the map
// must stay unchanged during a read.
struct TModule {
  std::map<unsigned, std::vector<uint8_t>> Icons;
  bool Read(const std::vector<uint8_t>& GroupData, std::vector<uint8_t>& Set) const {
    return IconGroup::ReadImageSet(
        GroupData.data(), GroupData.size(),
        [this](unsigned Id, const uint8_t*& Data, size_t& Size) {
          auto It = Icons.find(Id);
          if (It == Icons.end()) return false;
          Data = It->second.data();
          Size = It->second.size();
          return true;
        },
        Set);
  }
};

TEST(IconGroup, ImagesComeInTheGroupsOrderTopRowFirst) {
  // The map sorts 2 before 7, so only a reader that follows the group puts the 2 x 3 image first.
  const TModule Module{{{7, Dib(2, 3)}, {2, Dib(1, 1)}}};
  std::vector<uint8_t> Set;
  ASSERT_TRUE(Module.Read(Group({7, 2}), Set));
  std::vector<TPixelImage> Images;
  ASSERT_TRUE(DecodeImageSet(Set, Images));
  ASSERT_EQ(Images.size(), 2u);
  EXPECT_EQ(Images[0].Width, 2);
  EXPECT_EQ(Images[0].Height, 3);
  EXPECT_EQ(Images[0].Pixels, (std::vector<uint32_t>{0xFF000000, 0xFF000001, 0xFF000010, 0xFF000011,
                                                     0xFF000020, 0xFF000021}));
  EXPECT_EQ(Images[1].Width, 1);
}

TEST(IconGroup, WhatClaimsMoreThanItHoldsOrIsNoSoundImageIsRefused) {
  // Takes the bytes by value, so Sound stays intact for the other cases. Offset 0 is the header
  // size, 4 the width, 8 the doubled height.
  const auto Header = [](std::vector<uint8_t> D, size_t At, uint32_t V) {
    for (int I = 0; I < 4; ++I) D[At + I] = static_cast<uint8_t>(V >> (8 * I));
    return D;
  };
  // 40 + 16 = 56 bytes, so the header one byte too long claims 57.
  const std::vector<uint8_t> Sound = Dib(2, 2);
  const struct {
    const char* What;
    std::vector<uint8_t> Image;
    std::vector<uint8_t> GroupData;
  } Cases[] = {
      {"a header claiming more than the resource holds", Header(Sound, 0, 0x7FFFFFF0), Group({1})},
      {"a header one byte longer than the resource", Header(Sound, 0, uint32_t(Sound.size() + 1)),
       Group({1})},
      {"a header shorter than a BITMAPINFOHEADER", Header(Sound, 0, 39), Group({1})},
      {"pixels short of the height", std::vector<uint8_t>(Sound.begin(), Sound.end() - 1),
       Group({1})},
      {"a resource shorter than its header",
       std::vector<uint8_t>(Sound.begin(), Sound.begin() + 39), Group({1})},
      {"24 bits a pixel", Dib(2, 2, 24), Group({1})},
      {"no width", Header(Sound, 4, 0), Group({1})},
      {"a top-down (negative) height", Header(Sound, 8, uint32_t(-4)), Group({1})},
      {"a side over the limit", Header(Sound, 4, 0x10000), Group({1})},
      {"an image the module lacks", Sound, Group({2})},
      {"more entries counted than the group holds", Sound,
       [] {
         auto G = Group({1});
         // The low byte of the count: two entries need 34 bytes, the group has 20.
         G[4] = 2;
         return G;
       }()},
      {"a group shorter than its header", Sound, {0, 0, 1, 0, 1}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const TModule Module{{{1, Case.Image}}};
    std::vector<uint8_t> Set;
    EXPECT_FALSE(Module.Read(Case.GroupData, Set));
  }
}

}  // namespace
