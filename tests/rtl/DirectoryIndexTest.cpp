// The file layer's indexes of directory names: a name missing as given costs
// no listing per look-up, and a change made by anything but the layer (here
// std::filesystem, as another program would) is seen at the next look-up,
// also when it comes within the same clock tick as the listing, and also when
// the directory's modification time is set back to hide it. Each case runs
// with the system's reports of changes and with stamps alone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "System.SysUtils.DirectoryIndex.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.HostPaths.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

class DirectoryIndexTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    fs::create_directories(PathFromUtf8(Lib()));
    SetMachineRoot(Root);
    FileLayer::UseDirectoryReports(GetParam());
  }
  void TearDown() override {
    FileLayer::UseDirectoryReports(true);
    SetMachineRoot("");
  }
  String Lib(const String& Name = "") const {
    return Root + "/drive_c/Lib" + (Name.empty() ? "" : "/" + Name);
  }
  static void Put(const String& HostPath) { WriteHostFile(HostPath, "x"); }
  // Whether the layer finds the name in another letter case than stored, so
  // that only the index can answer.
  static bool Found(const String& Name) { return FileExists("C:\\LIB\\" + Name); }
  static bool Held(const String& Name) {
    return FirstDirectoryHolding({"C:\\Missing", "C:\\lib"}, Name) == 1;
  }

  TTempDir Temp{"velmoran-index"};
  String Root = Temp.Path();
};

TEST_P(DirectoryIndexTest, AMissingNameCostsNoListingPerLookUp) {
  for (int I = 0; I < 200; ++I) Put(Lib("Pkg" + std::to_string(I) + ".bpl"));
  // Stamps list a directory changed within the last granule at every use,
  // until a listing can tell a later change from it: past that here.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(Found("pkg0.BPL"));  // the indexes are made
  ASSERT_TRUE(Held("pkg0.BPL"));
  const uint64_t Before = FileLayer::DirectoryListings();
  for (int I = 0; I < 200; ++I) {
    SCOPED_TRACE(I);
    EXPECT_TRUE(Found("PKG" + std::to_string(I) + ".BPL"));
    EXPECT_FALSE(Found("Absent" + std::to_string(I) + ".bpl"));
    EXPECT_TRUE(Held("pkg" + std::to_string(I) + ".bpl"));
  }
  EXPECT_EQ(FileLayer::DirectoryListings(), Before);
}

// Each change is made right after a look-up built the index, within one tick.
TEST_P(DirectoryIndexTest, AChangeByAnythingElseIsSeenAtTheNextLookUp) {
  struct {
    const char* What;
    void (*Change)(const String& Lib);
    const char* Present;
    const char* Absent;
  } Cases[] = {
      {"created", [](const String& L) { WriteHostFile(L + "/NewOne.bpl", "x"); }, "NEWONE.BPL",
       nullptr},
      {"deleted", [](const String& L) { fs::remove(PathFromUtf8(L + "/Old.bpl")); }, nullptr,
       "OLD.BPL"},
      {"renamed",
       [](const String& L) {
         fs::rename(PathFromUtf8(L + "/Old.bpl"), PathFromUtf8(L + "/Moved.bpl"));
       },
       "MOVED.BPL", "OLD.BPL"},
      {"created in another case beside",
       [](const String& L) { WriteHostFile(L + "/OLD.Bpl.new", "x"); }, "old.bpl.NEW", nullptr},
      {"the folder replaced by another",
       [](const String& L) {
         fs::rename(PathFromUtf8(L), PathFromUtf8(L + ".gone"));
         fs::create_directories(PathFromUtf8(L));
         WriteHostFile(L + "/Other.bpl", "x");
       },
       "OTHER.BPL", "OLD.BPL"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    fs::remove_all(PathFromUtf8(Lib()));
    fs::remove_all(PathFromUtf8(Lib() + ".gone"));
    fs::create_directories(PathFromUtf8(Lib()));
    Put(Lib("Old.bpl"));
    ASSERT_TRUE(Found("old.BPL"));
    ASSERT_FALSE(Found("NEWONE.BPL"));
    Case.Change(Lib());
    if (Case.Present) {
      EXPECT_TRUE(Found(Case.Present));
      EXPECT_TRUE(Held(Case.Present));
    }
    if (Case.Absent) {
      EXPECT_FALSE(Found(Case.Absent));
      EXPECT_FALSE(Held(Case.Absent));
    }
  }
}

#ifndef _WIN32
// A program may set a directory's modification time back (an archive being
// unpacked does); the change time, which no program sets, still tells.
// (Windows has no such time: its residual risk is stated with the index.)
TEST_P(DirectoryIndexTest, AChangeHiddenBehindAnOldModificationTimeIsSeen) {
  Put(Lib("Old.bpl"));
  const auto Old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(PathFromUtf8(Lib()), Old);
  // Past the granule, so that stamps alone take the listing as settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(Found("OLD.BPL"));
  ASSERT_TRUE(Found("old.bpl"));
  fs::rename(PathFromUtf8(Lib("Old.bpl")), PathFromUtf8(Lib("Renamed.bpl")));
  fs::last_write_time(PathFromUtf8(Lib()), Old);
  EXPECT_TRUE(Found("RENAMED.BPL"));
  EXPECT_FALSE(Found("OLD.BPL"));
}
#endif

TEST_P(DirectoryIndexTest, TheLayersOwnChangesKeepTheIndexTrue) {
  Put(Lib("Old.bpl"));
  ASSERT_TRUE(Found("OLD.BPL"));
  WriteAllBytesAtomic("C:\\Lib\\Written.bpl", {'x'});
  EXPECT_TRUE(Found("WRITTEN.BPL"));
  ASSERT_TRUE(RenameFile("C:\\Lib\\Written.bpl", "C:\\Lib\\Renamed.bpl"));
  EXPECT_FALSE(Found("WRITTEN.BPL"));
  EXPECT_TRUE(Found("RENAMED.BPL"));
  ASSERT_TRUE(DeleteFile("C:\\Lib\\Renamed.bpl"));
  EXPECT_FALSE(Found("RENAMED.BPL"));
  ASSERT_TRUE(ForceDirectories("C:\\Lib\\Sub\\Deeper"));
  EXPECT_TRUE(DirectoryExists("C:\\LIB\\SUB\\deeper"));
  EXPECT_TRUE(Found("OLD.BPL"));
}

TEST_P(DirectoryIndexTest, TheFirstFolderHoldingANameWinsInAnyLetterCase) {
  fs::create_directories(PathFromUtf8(Root + "/drive_c/Second"));
  Put(Root + "/drive_c/Second/Pkg.bpl");
  Put(Lib("PKG.BPL"));
  EXPECT_EQ(FirstDirectoryHolding({"C:\\Nowhere", "C:\\second", "C:\\Lib"}, "pkg.bpl"), 1);
  EXPECT_EQ(FirstDirectoryHolding({"C:\\Nowhere", "C:\\Lib\\", "C:\\Second"}, "pkg.bpl"), 1);
  EXPECT_EQ(FirstDirectoryHolding({"C:\\Nowhere", "Q:\\Lib"}, "pkg.bpl"), -1);
  EXPECT_EQ(FirstDirectoryHolding({"C:\\Lib"}, "Lib\\PKG.BPL"), -1);
}

INSTANTIATE_TEST_SUITE_P(Kept, DirectoryIndexTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return Info.param ? "ByReports" : "ByStamps";
                         });

}  // namespace
