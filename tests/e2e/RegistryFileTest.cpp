// What a session does when HKCU.reg cannot take its changes: a read-only file
// is left as it is, a failed save is said once with the system's reason, the
// changes stay in memory (or in the change log beside the file), and the
// program's exit status tells that the session ended unsaved.
#include <filesystem>

#include "ChildProcess.h"
#include "DemoMachineFixture.h"

namespace fs = std::filesystem;

namespace {

int Occurrences(const std::string& Text, const std::string& Needle) {
  int Count = 0;
  for (size_t At = Text.find(Needle); At != std::string::npos; At = Text.find(Needle, At + 1))
    ++Count;
  return Count;
}

bool Lists(const std::vector<std::pair<std::string, std::string>>& Known, const std::string& Name) {
  for (const auto& [ValueName, Data] : Known)
    if (ValueName == Name) return true;
  return false;
}

constexpr fs::perms ReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

}  // namespace

TEST_F(DemoMachineTest, AReadOnlyRegistryFileIsLeftAsItWasAndTheSessionEndsUnsaved) {
  const std::string File = Root + "/HKCU.reg";
  const std::string Before = ReadHostFile(File);
  fs::permissions(File, ReadOnly);
  TProgramResult Run = RunScript("open Inventory\\Inventory.dproj\nknown\nquit\n");
  EXPECT_EQ(Run.Status, 1) << Run.Err;
  EXPECT_EQ(ReadHostFile(File), Before);
  EXPECT_EQ(fs::status(File).permissions() & fs::perms::all, ReadOnly);
  EXPECT_FALSE(fs::exists(Root + "/HKCU.reg.log"));
  EXPECT_EQ(Occurrences(Run.Err, "could not be saved"), 1) << Run.Err;
  EXPECT_NE(Run.Err.find("The registry could not be saved: \"" + File +
                         "\" is read-only; its changes stay in memory.\n"),
            std::string::npos)
      << Run.Err;
  EXPECT_NE(Run.Err.find("The IDE quits with the registry unsaved"), std::string::npos);
  // The session went on with its changes in memory.
  EXPECT_NE(OutputOf(Run.Out, "known").find(Grid4 + "=Tessera Grid 4 Components"),
            std::string::npos);
}

TEST_F(DemoMachineTest, AFailedSaveIsSaidOnceWithItsReasonAndItsChangesWaitForTheNextStart) {
  const std::string File = Root + "/HKCU.reg";
  const std::string Before = ReadHostFile(File);
  // A directory where HKCU.reg's replacement must be written.
  fs::create_directory(File + ".tmp");
  TProgramResult Run = RunScript(
      "open Inventory\\Inventory.dproj\nclose Inventory\\Inventory.dproj\nunload dcldb150.bpl\n"
      "quit\n");
  EXPECT_EQ(Run.Status, 1) << Run.Err;
  EXPECT_EQ(Occurrences(Run.Err, "could not be saved"), 1) << Run.Err;
  EXPECT_NE(Run.Err.find("The registry could not be saved: Cannot write \"" + File +
                         ".tmp\": Is a directory; \"" + File +
                         ".log\" keeps its changes for the next start.\n"),
            std::string::npos)
      << Run.Err;
  EXPECT_EQ(ReadHostFile(File), Before);

  fs::remove(File + ".tmp");
  Run = RunScript("quit\n");
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Err, "");
  EXPECT_FALSE(fs::exists(File + ".log"));
  // The user's unload of the database designers came through.
  EXPECT_FALSE(Lists(KnownPackagesOnDisk(), "$(BDS)\\bin\\dcldb150.bpl"));
  EXPECT_TRUE(Lists(KnownPackagesOnDisk(), "$(BDS)\\bin\\dclstd150.bpl"));
}

// A file-size limit (ulimit -f) fails a save as a full disk does: said with
// the system's reason, the file left whole, the session ended unsaved; never
// a process killed half-way by the limit's signal. A settings file the dialog
// saves past the limit is refused the same way.
TEST_F(DemoMachineTest, AFileSizeLimitIsAFailedSave) {
  const std::string File = Root + "/HKCU.reg";
  const std::string Before = ReadHostFile(File);
  const std::string Settings = HostPath(std::string(Projects) + "\\Inventory\\Inventory.velmrn");
  const std::string SettingsBefore = ReadHostFile(Settings);
  const std::string Long(2000, 'x');
  const std::string Script = Temp + "/limited.txt";
  WriteHostFile(Script,
                "open Inventory\\Inventory.dproj\ninvoke \"Package Velmoran\"\n"
                "set Required C:\\" +
                    Long +
                    "\\dclLong150.bpl\nok\n"
                    "close Inventory\\Inventory.dproj\nquit\n");
  // One block of 512 bytes: less than HKCU.reg, and than the settings file.
  TChildProcess Program("/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", ProgramPath(),
                                    "--root", Root, "--script", Script});
  const int Status = Program.Wait();
  EXPECT_EQ(Status, 1) << Program.Out() << Program.Err();
  EXPECT_EQ(Occurrences(Program.Err(), "The registry could not be saved"), 1) << Program.Err();
  EXPECT_NE(Program.Err().find("File too large"), std::string::npos) << Program.Err();
  EXPECT_NE(Program.Err().find("Inventory.velmrn"), std::string::npos) << Program.Err();
  EXPECT_EQ(ReadHostFile(File), Before);
  EXPECT_EQ(ReadHostFile(Settings), SettingsBefore);
}
