/*
 * Reads version resources from module files and looks up values in them by path. The helpers
 * follow the order the API needs: ask for the size, fetch a block of that size, then query it.
 * Query results point into the block, so the block has to outlive them. The remaining tests cover
 * files without version data, unsuitable buffers and blocks damaged in memory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Winapi.Windows.h"
#include "WinapiTestSupport.h"

using namespace winapi_test;

namespace {

// The version resource of a module file, read the way a caller must.
std::vector<uint8_t> ReadVersionInfo(const std::string& WindowsFile) {
  // Starts nonzero so that the check below proves the size call wrote zero to it.
  DWORD Handle = 7;
  DWORD Size = GetFileVersionInfoSize(WindowsFile, &Handle);
  EXPECT_EQ(Handle, 0u);
  std::vector<uint8_t> Block(Size);
  // A size of zero and a failed read both give an empty vector, which callers must rule out before
  // querying.
  if (Size == 0 || !GetFileVersionInfo(WindowsFile, Handle, Size, Block.data())) return {};
  return Block;
}

std::string TextValue(const std::vector<uint8_t>& Block, const std::string& Path) {
  void* Buffer = nullptr;
  UINT Len = 0;
  if (!VerQueryValue(Block.data(), Path, &Buffer, &Len)) return "<none>";
  std::u32string Text;
  const auto* Units = static_cast<const uint8_t*>(Buffer);
  for (UINT I = 0; I + 1 < Len; ++I)
    Text += static_cast<char32_t>(Units[2 * I] | Units[2 * I + 1] << 8);
  EXPECT_EQ(Units[2 * (Len - 1)] | Units[2 * (Len - 1) + 1], 0) << "text ends with its terminator";
  std::string Utf8;
  for (char32_t C : Text) {  // the fixture's texts stay within Latin-1
    if (C < 0x80) {
      Utf8 += static_cast<char>(C);
    } else {
      Utf8 += static_cast<char>(0xC0 | (C >> 6));
      Utf8 += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return Utf8;
}

VS_FIXEDFILEINFO Fixed(const std::vector<uint8_t>& Block) {
  void* Buffer = nullptr;
  UINT Len = 0;
  VS_FIXEDFILEINFO Info{};
  EXPECT_TRUE(VerQueryValue(Block.data(), "\\", &Buffer, &Len));
  EXPECT_EQ(Len, sizeof(VS_FIXEDFILEINFO));
  // Copying avoids relying on the alignment of the byte buffer; after a failed query Info stays
  // all zero.
  if (Buffer) std::memcpy(&Info, Buffer, sizeof(Info));
  return Info;
}

}  // namespace

TEST(WinapiVersion, TheFixedInformationGivesProductAndFileVersionApart) {
  std::vector<uint8_t> Block = ReadVersionInfo(WindowsName(FixturePath("Versioned")));
  ASSERT_FALSE(Block.empty());
  VS_FIXEDFILEINFO Info = Fixed(Block);
  EXPECT_EQ(Info.dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(Info.dwProductVersionMS, 0x00020007u);
  EXPECT_EQ(Info.dwProductVersionLS, 0x00090004u);
  EXPECT_EQ(Info.dwFileVersionMS, 0x00090008u);
  EXPECT_EQ(Info.dwFileVersionLS, 0x00070006u);
}

TEST(WinapiVersion, ValuesOfTheBlockTreeAreFoundByPathWithoutRegardToCase) {
  std::vector<uint8_t> Block = ReadVersionInfo(WindowsName(FixturePath("Versioned")));
  ASSERT_FALSE(Block.empty());
  EXPECT_EQ(TextValue(Block, "\\StringFileInfo\\040904E4\\ProductVersion"), "2.7.9.4");
  EXPECT_EQ(TextValue(Block, "\\stringfileinfo\\040904e4\\LEGALCOPYRIGHT"), "© Fixture Ltd.");
  // First a missing string in a table that exists, then a table key that does not exist.
  EXPECT_EQ(TextValue(Block, "\\StringFileInfo\\040904E4\\Comments"), "<none>");
  EXPECT_EQ(TextValue(Block, "\\StringFileInfo\\04070000\\ProductVersion"), "<none>");

  void* Buffer = nullptr;
  UINT Len = 0;
  ASSERT_TRUE(VerQueryValue(Block.data(), "\\VarFileInfo\\Translation", &Buffer, &Len));
  ASSERT_EQ(Len, 4u);
  const auto* Bytes = static_cast<const uint8_t*>(Buffer);
  // Two little-endian words, 0x0409 and 0x04E4, which together spell the table key 040904E4 used
  // above.
  EXPECT_EQ(std::vector<uint8_t>(Bytes, Bytes + 4), (std::vector<uint8_t>{0x09, 0x04, 0xE4, 0x04}));
  // A block exists but carries no value of its own.
  ASSERT_TRUE(VerQueryValue(Block.data(), "\\StringFileInfo", &Buffer, &Len));
  EXPECT_EQ(Len, 0u);
}

TEST(WinapiVersion, AFileWithoutVersionInformationHasSizeZero) {
  TTempDir Scratch;
  WriteHostBytes(Scratch.File("text.bpl"), {'M', 'Z'});
  const std::string Files[] = {FixturePath("NoVersion"), FixturePath("Plain"),
                               Scratch.File("text.bpl"), Scratch.File("missing.bpl")};
  for (const std::string& File : Files) {
    SCOPED_TRACE(File);
    DWORD Handle = 7;
    EXPECT_EQ(GetFileVersionInfoSize(WindowsName(File), &Handle), 0u);
    EXPECT_EQ(Handle, 0u);
    uint8_t Buffer[256];
    EXPECT_FALSE(GetFileVersionInfo(WindowsName(File), 0, sizeof(Buffer), Buffer));
  }
  // The handle pointer is optional, here and for a file that does exist in the next test.
  EXPECT_EQ(GetFileVersionInfoSize("Q:\\unmapped\\x.bpl", nullptr), 0u);
}

TEST(WinapiVersion, ABufferTooSmallIsRefusedAndNotWrittenTo) {
  const std::string File = WindowsName(FixturePath("Versioned"));
  DWORD Size = GetFileVersionInfoSize(File, nullptr);
  ASSERT_GT(Size, 0u);
  // The buffer is one byte short, and the 0xEE fill would reveal even a partial write.
  std::vector<uint8_t> Buffer(Size - 1, 0xEE);
  EXPECT_FALSE(GetFileVersionInfo(File, 0, Size - 1, Buffer.data()));
  EXPECT_EQ(Buffer, std::vector<uint8_t>(Size - 1, 0xEE));
  // The size is sufficient this time, so the null buffer alone must cause the refusal.
  EXPECT_FALSE(GetFileVersionInfo(File, 0, Size, nullptr));
}

// A damaged block below a sound root: every length that points outside its
// parent must end the walk. The sanitizer build catches any read past the copy.
TEST(WinapiVersion, DamagedChildBlocksAnswerNoSuchValue) {
  const std::vector<uint8_t> Good = ReadVersionInfo(WindowsName(FixturePath("Versioned")));
  ASSERT_GT(Good.size(), 100u);
  // Offset of the first child, "StringFileInfo": after the root's header, key
  // and its 52-byte value.
  const size_t Child = 92;
  // A block's key follows three 16-bit words: total length at +0, value length at +2 and type at
  // +4. Finding the key's first letter here confirms the offset before anything is damaged.
  ASSERT_EQ(Good[Child + 6], 'S');
  const struct {
    const char* What;
    size_t At;
    uint16_t Value;
    bool MakeText;  // also mark the block as holding text
  } Cases[] = {
      {"child longer than its parent", Child, 0xFFF0, false},
      {"child shorter than a header", Child, 2, false},
      {"text value longer than its block", Child + 2, 0x7FFF, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    std::vector<uint8_t> Block = Good;
    // Low byte first, as the block stores its words: 0xFFF0 goes in as F0 FF.
    Block[Case.At] = static_cast<uint8_t>(Case.Value);
    Block[Case.At + 1] = static_cast<uint8_t>(Case.Value >> 8);
    // A text value's length counts 16-bit units, so 0x7FFF claims 65534 bytes.
    if (Case.MakeText) Block[Child + 4] = 1;
    void* Buffer = nullptr;
    UINT Len = 0;
    EXPECT_FALSE(
        VerQueryValue(Block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &Buffer, &Len));
    // The root is untouched, so its own value still reads.
    EXPECT_TRUE(VerQueryValue(Block.data(), "\\", &Buffer, &Len));
  }
  EXPECT_FALSE(VerQueryValue(nullptr, "\\", nullptr, nullptr));
}
