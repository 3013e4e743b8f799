#include <gtest/gtest.h>

#include "System.SysUtils.Paths.h"

namespace {

// Puts the current directory back, so no test leaks its own into the next.
class CurrentDirScope {
 public:
  explicit CurrentDirScope(const String& Dir) : FSaved(GetCurrentDir()) { SetCurrentDir(Dir); }
  ~CurrentDirScope() { SetCurrentDir(FSaved); }

 private:
  String FSaved;
};

}  // namespace

// Every splitting function over one corpus of odd names, so that they agree on
// where the directory ends: only '\' and ':' delimit, '/' is a plain character.
TEST(Paths, SplittingFunctionsAgreeOnACorpus) {
  struct {
    String Name, Path, Dir, FileName, Ext;
  } Cases[] = {
      {"C:\\Work\\App.dproj", "C:\\Work\\", "C:\\Work", "App.dproj", ".dproj"},
      {"C:\\Work\\App.Main.dproj", "C:\\Work\\", "C:\\Work", "App.Main.dproj", ".dproj"},
      {"C:\\Work.old\\App", "C:\\Work.old\\", "C:\\Work.old", "App", ""},
      {"C:\\App", "C:\\", "C:\\", "App", ""},
      {"C:App.bpl", "C:", "C:", "App.bpl", ".bpl"},
      {"C:", "C:", "C:", "", ""},
      {"\\App", "\\", "\\", "App", ""},
      {"App.bpl", "", "", "App.bpl", ".bpl"},
      {"", "", "", "", ""},
      {"C:\\Work\\", "C:\\Work\\", "C:\\Work", "", ""},
      {"\\\\server\\share\\x.bpl", "\\\\server\\share\\", "\\\\server\\share", "x.bpl", ".bpl"},
      {"C:/Work/App.dproj", "C:", "C:", "/Work/App.dproj", ".dproj"},
      {"dir/x", "", "", "dir/x", ""},
      {"C:\\Work\\.velmrn", "C:\\Work\\", "C:\\Work", ".velmrn", ".velmrn"},
      {"C:\\Work\\x.", "C:\\Work\\", "C:\\Work", "x.", "."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE("name: [" + C.Name + "]");
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path);
    EXPECT_EQ(ExtractFileDir(C.Name), C.Dir);
    EXPECT_EQ(ExtractFileName(C.Name), C.FileName);
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext);
    // The path part and the name part always put the whole name back together.
    EXPECT_EQ(ExtractFilePath(C.Name) + ExtractFileName(C.Name), C.Name);
  }
}

TEST(Paths, ChangeFileExtReplacesOnlyAnExtensionOfTheLastComponent) {
  struct {
    String Name, Expected;
  } Cases[] = {
      {"C:\\Work\\App.dproj", "C:\\Work\\App.velmrn"},
      {"C:\\Work\\App.Main.dproj", "C:\\Work\\App.Main.velmrn"},
      {"C:\\Work\\App", "C:\\Work\\App.velmrn"},
      {"C:\\Work.old\\App", "C:\\Work.old\\App.velmrn"},
      {"C:x.dproj", "C:x.velmrn"},
      {"C:.dproj", "C:.velmrn"},
      {"a.b/c", "a.velmrn"},  // '/' separates nothing
      {"", ".velmrn"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ChangeFileExt(C.Name, ".velmrn"), C.Expected);
  }
  EXPECT_EQ(ChangeFileExt("C:\\Work\\App.dproj", ""), "C:\\Work\\App");
}

TEST(Paths, TrailingDelimiterAndRelativeness) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Work"), "C:\\Work\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\Work\\"), "C:\\Work\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:/Work"), "C:/Work\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\Work\\"), "C:\\Work");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\Work"), "C:\\Work");

  struct {
    String Path;
    bool Relative;
  } Cases[] = {
      {"x", true},           {"x.bpl", true}, {"..\\Bpl\\x.bpl", true},
      {".\\x", true},        {"/x", true},    {"Bpl\\x.bpl", true},
      {"C:\\x", false},      {"c:x", false},  {"\\x", false},
      {"\\\\srv\\s", false}, {"", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    EXPECT_EQ(IsRelativePath(C.Path), C.Relative);
  }
}

TEST(Paths, ExpandFileNameResolvesDotsAgainstTheCurrentDirectory) {
  CurrentDirScope Scope("D:\\Cur\\Dir");
  struct {
    String Name, Expected;
  } Cases[] = {
      {"C:\\Work\\Proj\\..\\Bpl\\x.bpl", "C:\\Work\\Bpl\\x.bpl"},
      {"C:\\Work\\Proj\\.\\x.bpl", "C:\\Work\\Proj\\x.bpl"},
      {"C:\\Work\\\\x.bpl", "C:\\Work\\x.bpl"},
      {"C:\\..\\..\\x.bpl", "C:\\x.bpl"},
      {"C:\\Work\\", "C:\\Work\\"},
      {"C:\\Work\\Proj\\..", "C:\\Work"},
      {"C:\\Work\\.", "C:\\Work"},
      {"C:\\Work\\..", "C:\\"},
      {"C:\\", "C:\\"},
      {"x.bpl", "D:\\Cur\\Dir\\x.bpl"},
      {"..\\x.bpl", "D:\\Cur\\x.bpl"},
      {"..\\..\\..\\x.bpl", "D:\\x.bpl"},
      {".", "D:\\Cur\\Dir"},
      {"\\x.bpl", "D:\\x.bpl"},
      {"d:x.bpl", "D:\\Cur\\Dir\\x.bpl"},
      {"E:x.bpl", "E:\\x.bpl"},
      {"C:", "C:\\"},
      {"D:", "D:\\Cur\\Dir"},  // the drive's current directory
      {"\\\\srv\\share\\a\\..\\..\\x", "\\\\srv\\share\\x"},
      {"\\\\srv\\share", "\\\\srv\\share"},
      {"\\\\srv", "\\\\srv"},
      {"\\\\", "\\\\"},
      {"C:\\a/..\\x", "C:\\x"},  // '/' separates here, as in GetFullPathNameW
      {"C:/Work/Proj/../x.bpl.", "C:\\Work\\x.bpl"},
      {"", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(ExpandFileName(C.Name), C.Expected);
    // A full name is its own full name.
    EXPECT_EQ(ExpandFileName(C.Expected), C.Expected);
  }
}

// The combination a package entry goes through: a default path joined with a
// relative entry, then made full.
TEST(Paths, RelativeEntryAgainstADefaultPath) {
  CurrentDirScope Scope("C:\\Elsewhere");
  const String Entry = "..\\Bpl\\x.bpl";
  ASSERT_TRUE(IsRelativePath(Entry));
  struct {
    String DefaultPath, Expected;
  } Cases[] = {
      {"C:\\Work\\Proj", "C:\\Work\\Bpl\\x.bpl"},
      {"C:\\Work\\Proj\\", "C:\\Work\\Bpl\\x.bpl"},
      {"c:\\work\\proj\\.", "c:\\work\\Bpl\\x.bpl"},  // letter case is kept as given
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.DefaultPath);
    EXPECT_EQ(ExpandFileName(IncludeTrailingPathDelimiter(C.DefaultPath) + Entry), C.Expected);
  }
  // A default path that is itself relative is taken against the current directory.
  EXPECT_EQ(ExpandFileName(IncludeTrailingPathDelimiter("Proj") + Entry),
            "C:\\Elsewhere\\Bpl\\x.bpl");
}

TEST(Paths, CurrentDirectoryIsHeldFullWithoutATrailingDelimiter) {
  CurrentDirScope Scope("C:\\Work\\");
  EXPECT_EQ(GetCurrentDir(), "C:\\Work");
  SetCurrentDir("Proj\\..\\Sub");  // relative to the directory before
  EXPECT_EQ(GetCurrentDir(), "C:\\Work\\Sub");
  SetCurrentDir("E:\\");
  EXPECT_EQ(GetCurrentDir(), "E:\\");
  SetCurrentDir("\\\\srv\\share\\");
  EXPECT_EQ(GetCurrentDir(), "\\\\srv\\share\\");
  EXPECT_EQ(ExpandFileName("\\x"), "\\\\srv\\share\\x");
  SetCurrentDir("");  // nothing to go to: unchanged
  EXPECT_EQ(GetCurrentDir(), "\\\\srv\\share\\");
}
