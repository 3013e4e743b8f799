#include <gtest/gtest.h>

#include <cstring>

#include "Winapi.ResourceFormat.h"
#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"
#include "WinapiTestSupport.h"

using namespace winapi_test;

namespace {

std::vector<uint8_t> Bytes(const std::string& S) { return {S.begin(), S.end()}; }

}  // namespace

TEST(WinapiResources, TheLoadedModuleAndItsFileGiveTheSameResources) {
  TLoadedModule Module(FixturePath("Versioned"));
  ASSERT_NE(Module.Handle(), nullptr) << Module.Error();
  const std::string File = WindowsName(FixturePath("Versioned"));
  // Type and name without regard to case, as Windows looks them up.
  const struct {
    const char* Type;
    const char* Name;
  } Cases[] = {{"RCDATA", "BLOB"},
               {"rcdata", "blob"},
               {"String", "65535"},
               {RT_GROUP_ICON, "sizes"},
               {RT_VERSION, "1"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Type) + " " + Case.Name);
    std::vector<uint8_t> FromModule, FromFile;
    ASSERT_TRUE(FindResourceData(Module.Handle(), Case.Type, Case.Name, FromModule));
    ASSERT_TRUE(FindFileResourceData(File, Case.Type, Case.Name, FromFile));
    EXPECT_EQ(FromModule, FromFile);
  }
  std::vector<uint8_t> Blob;
  ASSERT_TRUE(FindFileResourceData(File, RT_RCDATA, "Blob", Blob));
  // A file's bytes are kept exactly: line ends, a NUL, no terminator added.
  EXPECT_EQ(Blob, Bytes(std::string("raw\r\nbytes\0kept\n", 16)));
}

TEST(WinapiResources, StringTableEntriesLoadAsUtf8AndMissingOnesAsEmpty) {
  TLoadedModule Module(FixturePath("Versioned"));
  ASSERT_NE(Module.Handle(), nullptr) << Module.Error();
  EXPECT_EQ(LoadStr(Module.Handle(), 1), "Größe");
  EXPECT_EQ(LoadStr(Module.Handle(), 65535), "last");
  EXPECT_EQ(LoadStr(Module.Handle(), 2), "");
}

TEST(WinapiResources, WhatHoldsNoSuchResourceAnswersFalseAndLeavesTheBufferAlone) {
  TTempDir Scratch;
  WriteHostBytes(Scratch.File("text.bpl"), Bytes("[Package]\nName=NotAModule\n"));
  WriteHostBytes(Scratch.File("empty.bpl"), {});
  const std::string Files[] = {
      FixturePath("Versioned"),  // has resources, but not this one
      FixturePath("Plain"),      // a module without a resource section
      Scratch.File("text.bpl"),
      Scratch.File("empty.bpl"),
      Scratch.File("missing.bpl"),
      "/proc/self",  // a directory
  };
  for (const std::string& File : Files) {
    SCOPED_TRACE(File);
    std::vector<uint8_t> Data = {42};
    EXPECT_FALSE(FindFileResourceData(WindowsName(File), RT_RCDATA, "NOSUCH", Data));
    EXPECT_EQ(Data, std::vector<uint8_t>{42});
  }
}

TEST(WinapiResources, AModuleFileReplacedOnDiskIsReadAfresh) {
  TTempDir Scratch;
  const std::string Copy = Scratch.File("Module.bpl");
  WriteHostBytes(Copy, ReadHostBytes(FixturePath("Versioned")));
  std::vector<uint8_t> Data;
  ASSERT_TRUE(FindFileResourceData(WindowsName(Copy), RT_STRING, "1", Data));

  WriteHostBytes(Copy, ReadHostBytes(FixturePath("NoVersion")));
  EXPECT_FALSE(FindFileResourceData(WindowsName(Copy), RT_STRING, "1", Data));
  ASSERT_TRUE(FindFileResourceData(WindowsName(Copy), RT_STRING, "7", Data));
  EXPECT_EQ(Data, Bytes("no version here"));
}

// Every prefix of a real module, and the module with bytes flipped through its
// headers, must read as "no resources" or as the resources it has: never crash
// or read past what the file holds (the sanitizer build checks the latter).
TEST(WinapiResources, TruncatedAndDamagedModuleFilesAreReadSafely) {
  TTempDir Scratch;
  const std::vector<uint8_t> Original = ReadHostBytes(FixturePath("Versioned"));
  ASSERT_GT(Original.size(), 4096u);
  const std::string Copy = Scratch.File("Damaged.bpl");
  std::vector<uint8_t> Data;
  for (size_t Length = 0; Length < Original.size(); Length += Length < 128 ? 1 : 509) {
    WriteHostBytes(Copy,
                   std::vector<uint8_t>(Original.begin(),
                                        Original.begin() + static_cast<std::ptrdiff_t>(Length)));
    FindFileResourceData(WindowsName(Copy), RT_STRING, "1", Data);
  }
  // The ELF header and the section headers at the end of the file.
  std::vector<size_t> Offsets;
  for (size_t I = 0; I < 64; ++I) Offsets.push_back(I);
  for (size_t I = Original.size() - 1024; I < Original.size(); I += 3) Offsets.push_back(I);
  for (size_t Offset : Offsets) {
    std::vector<uint8_t> Damaged = Original;
    Damaged[Offset] ^= 0xA5;
    WriteHostBytes(Copy, Damaged);
    FindFileResourceData(WindowsName(Copy), RT_STRING, "1", Data);
  }
}

namespace {

namespace Fmt = VelmoranResourceFormat;

void Put32(std::vector<uint8_t>& Out, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) Out[At + I] = static_cast<uint8_t>(V >> (8 * I));
}

// A block with one entry of type "T", name "N" and data "DATA".
std::vector<uint8_t> OneEntryBlock() {
  std::vector<uint8_t> Block(Fmt::BlockHeaderSize + Fmt::EntrySize, 0);
  std::memcpy(Block.data(), Fmt::BlockMagic, 8);
  Put32(Block, 12, 1);
  const size_t Entry = Fmt::BlockHeaderSize;
  const std::string Payload = "TNDATA";
  const uint32_t Base = static_cast<uint32_t>(Block.size());
  Put32(Block, Entry + 0, Base);
  Put32(Block, Entry + 4, 1);
  Put32(Block, Entry + 8, Base + 1);
  Put32(Block, Entry + 12, 1);
  Put32(Block, Entry + 16, Base + 2);
  Put32(Block, Entry + 20, 4);
  Block.insert(Block.end(), Payload.begin(), Payload.end());
  Put32(Block, 8, static_cast<uint32_t>(Block.size()));
  return Block;
}

}  // namespace

TEST(WinapiResourceSection, BlocksFromSeveralObjectsFollowEachOtherWithPadding) {
  std::vector<uint8_t> Section = OneEntryBlock();
  Section.resize(64, 0);  // padding to the next 16-byte boundary and beyond
  std::vector<uint8_t> Second = OneEntryBlock();
  Second[Fmt::BlockHeaderSize + Fmt::EntrySize + 1] = 'M';  // name "M"
  Section.insert(Section.end(), Second.begin(), Second.end());
  TResourceTable Table;
  ASSERT_TRUE(ParseResourceSection(Section.data(), Section.size(), Table));
  ASSERT_EQ(Table.Entries.size(), 2u);
  ASSERT_NE(Table.Find("t", "m"), nullptr);
  EXPECT_EQ(Table.Find("t", "n")->Data, Bytes("DATA"));
}

TEST(WinapiResourceSection, AMalformedSectionIsRefusedWhole) {
  const struct {
    const char* What;
    size_t At;
    uint32_t Value;
  } Cases[] = {
      {"size below the header", 8, 8},
      {"size beyond the section", 8, 4096},
      {"more entries than fit", 12, 0x10000000},
      {"type outside the block", Fmt::BlockHeaderSize + 0, 1000},
      {"name length past the end", Fmt::BlockHeaderSize + 12, 0xFFFFFFFF},
      {"data offset and length wrapping around", Fmt::BlockHeaderSize + 16, 0xFFFFFFF0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    std::vector<uint8_t> Block = OneEntryBlock();
    Put32(Block, Case.At, Case.Value);
    TResourceTable Table;
    EXPECT_FALSE(ParseResourceSection(Block.data(), Block.size(), Table));
  }
  std::vector<uint8_t> Junk = OneEntryBlock();
  Junk.resize(64, 0);
  Junk[50] = 1;  // after the block: neither padding nor another block
  TResourceTable Table;
  EXPECT_FALSE(ParseResourceSection(Junk.data(), Junk.size(), Table));
}
