// The file layer: Windows paths on a temporary machine root, looked up without
// regard to case, and whole-file reads and atomic writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "System.SysUtils.Files.h"
#include "System.SysUtils.HostPaths.h"
#include "System.SysUtils.Paths.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a temporary directory as the machine root, where the folder drive_c plays drive
// C:. Tests prepare and inspect files by host path and call the file layer with Windows names, so
// the two views check each other.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Root + "/drive_c/Work");
    SetMachineRoot(Root);
    // The root and the current directory are process-wide, so the directory is remembered here for
    // TearDown.
    SavedDir = GetCurrentDir();
  }
  void TearDown() override {
    // A planned rename failure that was never used up would otherwise hit the first atomic write
    // of a later test.
    SetFailNextAtomicRenames(0);
    // The directory is put back while the temporary root is still in force, the same state in
    // which it was read.
    SetCurrentDir(SavedDir);
    SetMachineRoot("");
  }
  // Rel goes to the host as it stands, so it needs '/' separators and the exact letter case on
  // disk.
  String C(const String& Rel) const { return Root + "/drive_c/" + Rel; }
  static void Put(const String& HostPath, const String& Content) {
    WriteHostFile(HostPath, Content);
  }
  static String Get(const String& HostPath) { return ReadHostFile(HostPath); }
  static TBytes Bytes(const String& S) { return TBytes(S.begin(), S.end()); }
  // Names in a host directory, so a test can see that no temporary file is left.
  static std::vector<String> Entries(const String& HostDir) {
    std::vector<String> Names;
    for (const auto& E : fs::directory_iterator(PathFromUtf8(HostDir)))
      Names.push_back(Utf8FromPath(E.path().filename()));
    // Directory iteration has no defined order; sorting makes the lists comparable.
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  // Must stay declared before Root, which is initialised from its path.
  TTempDir Temp{"velmoran-files"};
  String Root = Temp.Path();
  String SavedDir;
};

TEST_F(FilesTest, MapsDrivesAndKeepsDotDotInsideTheDrive) {
  Put(C("Work/App.dproj"), "x");
  struct {
    const char* Windows;
    String Host;
  } Cases[] = {
      {"C:\\", Root + "/drive_c"},
      {"c:", Root + "/drive_c"},
      {"C:\\Work\\App.dproj", C("Work/App.dproj")},
      {"C:\\WORK\\app.DPROJ", C("Work/App.dproj")},        // found in the case on disk
      {"C:\\work\\New File.TXT", C("Work/New File.TXT")},  // missing: kept as given
      {"C:\\Missing\\Deeper\\x", C("Missing/Deeper/x")},
      {"C:\\..\\..\\x.txt", C("x.txt")},
      {"C:\\Work\\..\\..\\..\\etc\\passwd", C("etc/passwd")},
      {"C:/Work/../../x", C("x")},  // '/' separates too
      {"C:\\Work\\.\\App.dproj", C("Work/App.dproj")},
      {"D:\\x", Root + "/drive_d/x"},
      {"Z:\\etc\\hosts", "/etc/hosts"},
      {"Z:\\..\\etc", "/etc"},
      {"\\\\server\\share\\x", ""},  // no shares on this machine
      {"", ""},
  };
  // A '..' at the top of a drive has no effect. In C:\Work\..\..\..\etc\passwd the first one
  // cancels Work, the other two stay at the drive, and the result is etc/passwd below drive_c
  // rather than the host's own file. Z: is the host's root directory itself.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Windows);
    EXPECT_EQ(HostPathOf(Case.Windows), Case.Host);
  }
  // The length 22 is 17 characters of path, the NUL and the four of ".txt". Without it the String
  // would end at the NUL and the case would test an ordinary name.
  EXPECT_EQ(HostPathOf(String("C:\\Work\\App.dproj\0.txt", 22)), "")
      << "a NUL must not cut the name";
}

TEST_F(FilesTest, DrivesOtherThanZAreMissingWithoutARoot) {
  // Undoes what SetUp did, so drive C: has no host directory behind it. Lookups then give an empty
  // path, and a write has to raise.
  SetMachineRoot("");
  EXPECT_EQ(HostPathOf("C:\\Work"), "");
  EXPECT_FALSE(FileExists("C:\\Work\\App.dproj"));
  EXPECT_THROW(WriteAllBytesAtomic("C:\\x.txt", Bytes("x")), EFCreateError);
}

TEST_F(FilesTest, RelativeNamesAreTakenAgainstTheCurrentDirectory) {
  Put(C("Work/App.dproj"), "x");
  SetCurrentDir("C:\\Work");
  EXPECT_TRUE(FileExists("app.dproj"));
  // Goes up from C:\Work to the drive and down again through "work", so both '..' and the
  // case-blind lookup apply to relative names.
  EXPECT_TRUE(FileExists("..\\work\\App.dproj"));
}

TEST_F(FilesTest, FileExistsFollowsLinksAndIgnoresDirectories) {
  Put(C("Work/Real.velmrn"), "x");
  fs::create_symlink(C("Work/Real.velmrn"), C("Work/Link.velmrn"));
  // The target is never created, so the link exists but leads nowhere.
  fs::create_symlink(C("Work/Gone.velmrn"), C("Work/Dangling.velmrn"));
  EXPECT_TRUE(FileExists("C:\\Work\\real.velmrn"));
  EXPECT_TRUE(FileExists("C:\\Work\\LINK.velmrn"));
  EXPECT_FALSE(FileExists("C:\\Work\\Dangling.velmrn"));
  EXPECT_FALSE(FileExists("C:\\Work"));
  EXPECT_TRUE(DirectoryExists("c:\\work"));
  // A path that continues below a plain file is simply absent, not an error.
  EXPECT_FALSE(FileExists("C:\\Work\\Real.velmrn\\x"));
}

TEST_F(FilesTest, FileIdentityIsTheFileWhateverNameReachesIt) {
  Put(C("Work/Real.velmrn"), "x");
  Put(C("Work/Other.velmrn"), "x");
  // Two names differing in case only: the name as given wins, as on disk.
  Put(C("Work/twin.velmrn"), "lower");
  Put(C("Work/TWIN.velmrn"), "upper");
  fs::create_symlink(C("Work/Real.velmrn"), C("Work/Link.velmrn"));
  TFileIdentity Real;
  ASSERT_TRUE(GetFileIdentity("C:\\Work\\Real.velmrn", Real));
  EXPECT_TRUE(Real.IsFile);
  // Other.velmrn has the same content as Real.velmrn, so an identity drawn from content would
  // wrongly call them equal. The first four names differ in case, in '..' steps or by going
  // through a link, yet reach one file.
  const struct {
    const char* Name;
    bool Same;
  } Cases[] = {
      {"C:\\Work\\Real.velmrn", true},           {"c:\\WORK\\real.VELMRN", true},
      {"C:\\Work\\..\\Work\\Real.velmrn", true}, {"C:/Work/Link.velmrn", true},
      {"C:\\Work\\Other.velmrn", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFileIdentity Id;
    ASSERT_TRUE(GetFileIdentity(Case.Name, Id));
    EXPECT_EQ(Id == Real, Case.Same);
  }
  TFileIdentity Lower, Upper, Dir, Missing;
  // An exact match must be tried before the case-blind search; otherwise both spellings could land
  // on the same one of the two files.
  ASSERT_TRUE(GetFileIdentity("C:\\Work\\twin.velmrn", Lower));
  ASSERT_TRUE(GetFileIdentity("C:\\Work\\TWIN.velmrn", Upper));
  EXPECT_FALSE(Lower == Upper);
  EXPECT_EQ(ReadAllBytes("C:\\Work\\TWIN.velmrn"), Bytes("upper"));
  ASSERT_TRUE(GetFileIdentity("c:\\work", Dir));
  EXPECT_FALSE(Dir.IsFile);
  EXPECT_FALSE(GetFileIdentity("C:\\Work\\Missing.velmrn", Missing));
  EXPECT_FALSE(GetFileIdentity("C:\\Work\\Real.velmrn\\x", Missing));
}

TEST_F(FilesTest, DeleteFileRefusesWhatWindowsRefuses) {
  Put(C("Work/a.txt"), "a");
  Put(C("Work/ro.txt"), "r");
  ::chmod(C("Work/ro.txt").c_str(), 0444);
  EXPECT_TRUE(DeleteFile("C:\\WORK\\A.TXT"));
  EXPECT_FALSE(fs::exists(C("Work/a.txt")));
  EXPECT_FALSE(DeleteFile("C:\\Work\\a.txt")) << "already gone";
  EXPECT_FALSE(DeleteFile("C:\\Work")) << "a directory";
  // Linux lets a file be unlinked whatever its own mode, as long as the directory is writable. The
  // refusal therefore has to come from the file layer looking at the mode.
  EXPECT_FALSE(DeleteFile("C:\\Work\\ro.txt")) << "read-only";
  EXPECT_TRUE(fs::exists(C("Work/ro.txt")));
}

TEST_F(FilesTest, RenameFileMovesButNeverReplaces) {
  Put(C("Work/App.velmrn"), "old");
  Put(C("Work/Other.velmrn"), "other");
  fs::create_directories(C("Tools"));

  // The target is looked up without regard to case too, so other.velmrn meets the existing
  // Other.velmrn. A plain POSIX rename would replace a file silently, which is why both contents
  // are checked afterwards.
  EXPECT_FALSE(RenameFile("C:\\Work\\App.velmrn", "C:\\Work\\other.velmrn"));
  EXPECT_EQ(Get(C("Work/App.velmrn")), "old");
  EXPECT_EQ(Get(C("Work/Other.velmrn")), "other");

  EXPECT_FALSE(RenameFile("C:\\Work\\App.velmrn", "C:\\NoSuchDir\\App.velmrn"));
  EXPECT_FALSE(RenameFile("C:\\Work\\Missing.velmrn", "C:\\Tools\\x.velmrn"));

  // The folder "tools" resolves to the existing Tools, while the new file name is taken exactly as
  // given.
  EXPECT_TRUE(RenameFile("c:\\work\\app.velmrn", "C:\\tools\\Tool.velmrn"));
  EXPECT_EQ(Get(C("Tools/Tool.velmrn")), "old");
  EXPECT_FALSE(fs::exists(C("Work/App.velmrn")));

  // Only the letter case changes: the file is the same one.
  EXPECT_TRUE(RenameFile("C:\\Tools\\Tool.velmrn", "C:\\Tools\\TOOL.velmrn"));
  // A case-blind lookup of the new name finds the source itself, which must not count as an
  // existing target. The single entry in its new spelling shows that the name on disk really
  // changed.
  EXPECT_EQ(Entries(C("Tools")), std::vector<String>{"TOOL.velmrn"});
  EXPECT_TRUE(SameFile("C:\\tools\\tool.VELMRN", "C:\\Tools\\..\\Tools\\TOOL.velmrn"));
}

TEST_F(FilesTest, ReadingReportsWhatCannotBeRead) {
  Put(C("Work/App.velmrn"), String("a\0b", 3));
  EXPECT_EQ(ReadAllBytes("C:\\work\\APP.velmrn"), Bytes(String("a\0b", 3)));

  TBytes Data{1, 2};
  EXPECT_FALSE(TryReadAllBytes("C:\\Work\\Missing.velmrn", Data));
  EXPECT_FALSE(TryReadAllBytes("C:\\NoDir\\Missing.velmrn", Data));
  EXPECT_EQ(Data, (TBytes{1, 2})) << "untouched when missing";

  fs::create_directories(C("Work/Dir.velmrn"));
#ifndef _WIN32
  ::mkfifo(C("Work/Pipe.velmrn").c_str(), 0666);  // Windows has no FIFO in the file system
#endif
  // The directory and the FIFO exist but are not regular files. Opening a FIFO for reading
  // normally waits for a writer, and none comes here, so the read has to fail instead of hanging.
  for (const char* Name :
       {"C:\\Work\\Dir.velmrn", "C:\\Work\\Pipe.velmrn", "C:\\Work\\Missing.velmrn"}) {
    SCOPED_TRACE(Name);
    try {
      ReadAllBytes(Name);
      ADD_FAILURE() << "no error";
    } catch (const EFOpenError& E) {
      // The message has to quote the Windows name the caller passed, not the host path it was
      // mapped to.
      EXPECT_NE(E.GetMessage().find(String("\"") + Name + "\""), String::npos) << E.GetMessage();
    }
  }
}

TEST_F(FilesTest, AtomicWriteReplacesWholeAndKeepsTheFile) {
  // Longer than the new content, so an overwrite that did not shorten the file would leave a
  // visible tail.
  Put(C("Work/App.velmrn"), "a much longer earlier content");
  ::chmod(C("Work/App.velmrn").c_str(), 0640);
  WriteAllBytesAtomic("C:\\WORK\\app.velmrn", Bytes("new"));
  EXPECT_EQ(Get(C("Work/App.velmrn")), "new");
  // A file put in place by renaming starts with its own permissions, so 0640 survives only if it
  // is carried over from the earlier file.
  EXPECT_EQ(fs::status(C("Work/App.velmrn")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(C("Work")), std::vector<String>{"App.velmrn"}) << "the case on disk is kept";

  WriteAllBytesAtomic("C:\\Work\\Fresh.VELMRN", {});
  EXPECT_TRUE(fs::exists(C("Work/Fresh.VELMRN")));
  EXPECT_EQ(fs::file_size(C("Work/Fresh.VELMRN")), 0u);

  // 248 letters and the seven of ".velmrn" make 255 bytes. A temporary name formed by adding to
  // this one would be too long to create.
  const String Longest = String(248, 'n') + ".velmrn";  // the longest name the disk takes
  WriteAllBytesAtomic("C:\\Work\\" + Longest, Bytes("x"));
  EXPECT_EQ(Get(C("Work/" + Longest)), "x");
}

TEST_F(FilesTest, AtomicWriteGoesThroughALink) {
  Put(C("Shared/Real.velmrn"), "old");
  fs::create_symlink(C("Shared/Real.velmrn"), C("Work/App.velmrn"));
  // Renaming onto the link would turn it into a plain file and leave Real.velmrn old, so the link
  // has to be followed before the write.
  WriteAllBytesAtomic("C:\\Work\\App.velmrn", Bytes("new"));
  EXPECT_TRUE(fs::is_symlink(C("Work/App.velmrn")));
  EXPECT_EQ(Get(C("Shared/Real.velmrn")), "new");
}

TEST_F(FilesTest, AtomicWriteFailuresLeaveTheEarlierFile) {
  Put(C("Work/ReadOnly.velmrn"), "kept");
  ::chmod(C("Work/ReadOnly.velmrn").c_str(), 0444);
  Put(C("Work/App.velmrn"), "kept");
  fs::create_directories(C("Work/Dir.velmrn"));

  struct {
    const char* Name;
    bool FailRename;
  } Cases[] = {
      {"C:\\Work\\ReadOnly.velmrn", false},
      {"C:\\Work\\NoSuchDir\\App.velmrn", false},
      {"C:\\Work\\Dir.velmrn", false},
      {"C:\\Work\\App.velmrn", true},  // interrupted between writing and renaming
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Arms exactly one failure for the last case and none for the others, which must fail on their
    // own.
    SetFailNextAtomicRenames(Case.FailRename ? 1 : 0);
    try {
      WriteAllBytesAtomic(Case.Name, Bytes("replacement"));
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
      EXPECT_NE(E.GetMessage().find(String("Cannot create file \"") + Case.Name + "\""),
                String::npos)
          << E.GetMessage();
    }
  }
  EXPECT_EQ(Get(C("Work/ReadOnly.velmrn")), "kept");
  EXPECT_EQ(Get(C("Work/App.velmrn")), "kept");
  // The list also shows that the failed write into NoSuchDir did not create that directory.
  EXPECT_EQ(Entries(C("Work")),
            (std::vector<String>{"App.velmrn", "Dir.velmrn", "ReadOnly.velmrn"}))
      << "no temporary file is left behind";
  // The hook only spends what it was given.
  WriteAllBytesAtomic("C:\\Work\\App.velmrn", Bytes("saved"));
  EXPECT_EQ(Get(C("Work/App.velmrn")), "saved");
}

// Host paths are UTF-8 in the file layer and where the C++ library takes them,
// so a name with letters that no one ANSI code page holds together is one
// file to both sides.
TEST_F(FilesTest, NamesBeyondAsciiAreTheSameFilesToTheLibraryAndToTheFileLayer) {
  const String Folder = "J\xC3\xB6rg \xCE\xA9";
  const String Name = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt";
  Put(C(Folder + "/" + Name), "from the library");
  EXPECT_TRUE(DirectoryExists("C:\\" + Folder));
  EXPECT_EQ(ListDirectory("C:\\" + Folder), std::vector<String>{Name});
  EXPECT_EQ(ReadAllBytes("C:\\" + Folder + "\\" + Name), Bytes("from the library"));

  WriteAllBytesAtomic("C:\\" + Folder + "\\New " + Name, Bytes("from the file layer"));
  EXPECT_EQ(Get(C(Folder + "/New " + Name)), "from the file layer");
  // Strings compare by byte, so "New" sorts before the Cyrillic name, whose first byte is D0.
  EXPECT_EQ(Entries(C(Folder)), (std::vector<String>{"New " + Name, Name}));
  EXPECT_EQ(Entries(C("")), (std::vector<String>{Folder, "Work"}));
}

TEST_F(FilesTest, ForceDirectoriesReusesExistingCase) {
  EXPECT_TRUE(ForceDirectories("C:\\WORK\\Bpl\\Acme"));
  EXPECT_TRUE(fs::is_directory(C("Work/Bpl/Acme")));
  // Only the missing parts are created: WORK resolves to the existing Work, and no second folder
  // appears beside it.
  EXPECT_EQ(Entries(C("")), std::vector<String>{"Work"});
  Put(C("Work/file"), "x");
  // A plain file stands where a directory would be needed.
  EXPECT_FALSE(ForceDirectories("C:\\Work\\file\\sub"));
}

}  // namespace
