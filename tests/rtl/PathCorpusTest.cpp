// ExpandFileName against GetFullPathNameW: the answers Win32 gave under Wine
// for tests/win32probe/paths.txt, pinned in PathCorpus.inc. Where Wine and
// Microsoft's documentation of path normalisation disagree, the documentation
// holds; those inputs and the documented answers are listed below, each with
// its reason.
#include <gtest/gtest.h>

#include <map>

#include "System.SysUtils.Paths.h"

namespace {

struct TPathAnswer {
  const char* CurrentDir;
  const char* Input;
  const char* Expected;
};

const TPathAnswer Win32Answers[] = {
#include "PathCorpus.inc"
};

struct TDocumented {
  const char* Expected;
  const char* Reason;
};

// Keyed by current directory and input.
const std::map<std::pair<String, String>, TDocumented> Documented = {
    // Wine reads a leading '/' as a path of its Unix file system (drive Z:);
    // Windows reads it as '\', rooted on the current drive.
    {{R"(C:\Work\Proj)", "/x.bpl"}, {R"(C:\x.bpl)", "'/' is a separator"}},
    {{R"(C:\Work\Proj)", "/"}, {R"(C:\)", "'/' is a separator"}},
    {{R"(C:\Work\Proj)", "/../x.bpl"}, {R"(C:\x.bpl)", "'/' is a separator"}},
    // A drive alone is that drive's current directory, as GetCurrentDirectory
    // gives it: no trailing separator except at the root.
    {{R"(C:\Work\Proj)", "C:"}, {R"(C:\Work\Proj)", "the drive's current directory"}},
    // A segment of three or more periods is a valid name and is not
    // normalised; Wine drops one period from it.
    {{R"(C:\Work\Proj)", R"(C:\a\...\b)"}, {R"(C:\a\...\b)", "three periods are a name"}},
    {{R"(C:\Work\Proj)", R"(C:\a\....\b)"}, {R"(C:\a\....\b)", "four periods are a name"}},
    {{R"(C:\Work\Proj)", R"(C:\a\...\)"}, {R"(C:\a\...\)", "three periods are a name"}},
    // Legacy device names: Win32 turns a name like nul or aux.bpl into the
    // device \\.\nul. A package, project or settings file never means a
    // device, and Windows 11 no longer does this for names with a directory;
    // the stand-in keeps them as the file names they look like.
    {{R"(C:\Work\Proj)", "nul"}, {R"(C:\Work\Proj\nul)", "device names are not imitated"}},
    {{R"(C:\Work\Proj)", "com1"}, {R"(C:\Work\Proj\com1)", "device names are not imitated"}},
    {{R"(C:\Work\Proj)", R"(C:\Work\aux.bpl)"},
     {R"(C:\Work\aux.bpl)", "device names are not imitated"}},
};

// Puts the current directory back, so no test leaks its own into the next.
class CurrentDirScope {
 public:
  CurrentDirScope() : FSaved(GetCurrentDir()) {}
  ~CurrentDirScope() { SetCurrentDir(FSaved); }

 private:
  String FSaved;
};

}  // namespace

TEST(PathCorpus, ExpandFileNameGivesWin32sAnswerForEveryInput) {
  CurrentDirScope Scope;
  for (const TPathAnswer& A : Win32Answers) {
    SetCurrentDir(A.CurrentDir);
    const auto It = Documented.find({A.CurrentDir, A.Input});
    const String Expected = It == Documented.end() ? A.Expected : It->second.Expected;
    SCOPED_TRACE(String("in ") + A.CurrentDir + ": [" + A.Input + "]" +
                 (It == Documented.end() ? "" : String(", documented: ") + It->second.Reason));
    EXPECT_EQ(ExpandFileName(A.Input), Expected);
  }
}

// Every documented exception names an input of the corpus on which Wine
// really answers otherwise, so the list cannot go stale unnoticed.
TEST(PathCorpus, EveryDocumentedExceptionIsAWineDisagreementOfTheCorpus) {
  for (const auto& [Key, Doc] : Documented) {
    SCOPED_TRACE(Key.first + ": " + Key.second);
    const TPathAnswer* Found = nullptr;
    for (const TPathAnswer& A : Win32Answers) {
      if (Key.first == A.CurrentDir && Key.second == A.Input) Found = &A;
    }
    ASSERT_NE(Found, nullptr);
    EXPECT_NE(String(Found->Expected), Doc.Expected);
  }
}
