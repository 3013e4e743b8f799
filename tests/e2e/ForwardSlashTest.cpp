// Users write '/' in hand-edited settings files. Windows reads it as '\' when
// it makes a name full, so an entry or a default path written with '/' must
// load, unload and put on PATH exactly what its '\' twin does.
#include <filesystem>

#include "DemoMachineFixture.h"

namespace {

// One setting in two spellings. Expected is checked only for the '\' spelling; the '/' spelling is
// then held to the whole transcript of the first run.
struct TTwin {
  const char* What;
  const char* Project;  // under Projects, without extension
  const char* DefaultPath;
  const char* Required;
  const char* Forbidden;
  const char* SlashDefaultPath;
  const char* SlashRequired;
  const char* SlashForbidden;
  std::vector<std::string> Expected;  // what the '\' twin must do, in order
};

// An empty entry adds no line of its own, so the section stays empty: with Required "" the text
// runs "[Required]", a blank line, "[Forbidden]".
std::string Settings(const char* DefaultPath, const char* Required, const char* Forbidden) {
  return std::string("[Settings]\r\nDefaultPath=") + DefaultPath + "\r\n\r\n[Required]\r\n" +
         Required + (*Required ? "\r\n" : "") + "\r\n[Forbidden]\r\n" + Forbidden +
         (*Forbidden ? "\r\n" : "") + "\r\n";
}

}  // namespace

TEST_F(DemoMachineTest, EntriesAndDefaultPathsWrittenWithSlashesActLikeTheirBackslashTwins) {
  const std::string InventoryPackages = std::string(Projects) + "\\Inventory\\Packages";
  // Each Required or Forbidden twin names one package, yet forbidding Grid3 expects two unloads,
  // since Export3 depends on it and goes first. In the first twin, "..\.." from Projects\Tools
  // leads to C:\Users\Public\Documents, and with 150 for %LIBSUFFIX% the entry names Grid3.
  const TTwin Twins[] = {
      {"a relative Forbidden entry",
       "Tools\\Tools",
       "",
       "",
       "..\\..\\Embarcadero\\Studio\\18.0\\Bpl\\dclTesseraGrid3_%LIBSUFFIX%.bpl",
       "",
       "",
       "../../Embarcadero/Studio/18.0/Bpl/dclTesseraGrid3_%LIBSUFFIX%.bpl",
       {"unload " + Export3 + ": ok", "unload " + Grid3 + ": ok"}},
      {"an absolute Forbidden entry",
       "Tools\\Tools",
       "",
       "",
       "C:\\Users\\Public\\Documents\\Embarcadero\\Studio\\18.0\\Bpl\\dclTesseraGrid3_%LIBSUFFIX%."
       "bpl",
       "",
       "",
       "C:/Users/Public/Documents/Embarcadero/Studio/18.0/Bpl/dclTesseraGrid3_%LIBSUFFIX%.bpl",
       {"unload " + Export3 + ": ok", "unload " + Grid3 + ": ok"}},
      {"a Forbidden entry in the IDE's own folder",
       "Tools\\Tools",
       "",
       "",
       "$(BDSBIN)\\dcldb%LIBSUFFIX%.bpl",
       "",
       "",
       "$(BDSBIN)/dcldb%LIBSUFFIX%.bpl",
       {"unload C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\dcldb150.bpl: ok"}},
      {"a project-relative Required entry",
       "Inventory\\Inventory",
       "",
       "Packages\\dclTesseraGrid4_%LIBSUFFIX%.bpl",
       "",
       "",
       "Packages/dclTesseraGrid4_%LIBSUFFIX%.bpl",
       "",
       {"env PATH=" + InventoryPackages, "load " + Grid4 + ": ok"}},
      {"an absolute default path",
       "Inventory\\Inventory",
       "C:\\Users\\Public\\Documents\\Projects\\Inventory\\Packages",
       "dclTesseraGrid4_%LIBSUFFIX%.bpl",
       "",
       "C:/Users/Public/Documents/Projects/Inventory/Packages",
       "dclTesseraGrid4_%LIBSUFFIX%.bpl",
       "",
       {"env PATH=" + InventoryPackages, "load " + Grid4 + ": ok"}},
      {"a default path below the project's",
       "Inventory\\Inventory",
       "$(PROJECTDIR)\\Packages",
       "dclTesseraGrid4_%LIBSUFFIX%.bpl",
       "",
       "$(PROJECTDIR)/Packages",
       "dclTesseraGrid4_%LIBSUFFIX%.bpl",
       "",
       {"env PATH=" + InventoryPackages, "load " + Grid4 + ": ok"}},
  };
  // A session leaves Known Packages rewritten in its own order, so every run
  // starts from a copy of the untouched machine.
  namespace fs = std::filesystem;
  // Kept beside Root, so that removing Root leaves it alone and it goes away with the test's
  // directory.
  const fs::path Pristine = fs::path(Temp) / "pristine";
  fs::copy(Root, Pristine, fs::copy_options::recursive);
  const auto Fresh = [&] {
    // The removal is needed: without an overwrite option fs::copy fails on files that already
    // exist, and files added by the last run would otherwise remain.
    fs::remove_all(Root);
    fs::copy(Pristine, Root, fs::copy_options::recursive);
  };
  for (const TTwin& Twin : Twins) {
    SCOPED_TRACE(Twin.What);
    const std::string Project = std::string(Projects) + "\\" + Twin.Project;
    const std::string Open = std::string("open ") + Twin.Project + ".dproj";
    // A switch to another project and back, so that undoing is compared too.
    const std::string Other =
        Twin.Project == std::string("Tools\\Tools") ? "Billing\\Billing" : "Tools\\Tools";
    // Lists the packages after opening, after the other project is added and after switching back.
    // A spelling that loads correctly but is undone wrongly therefore shows up in the second or
    // third listing.
    const std::string Session = Open + "\npackages\nadd " + Other + ".dproj\npackages\nactivate " +
                                Twin.Project + ".dproj\npackages\nquit\n";

    // Also drops the .velmrn file of the previous twin, which may belong to another project.
    Fresh();
    WriteHostFile(HostPath(Project + ".velmrn"),
                  Settings(Twin.DefaultPath, Twin.Required, Twin.Forbidden));
    const TProgramResult Backslash = RunScript(Session);
    ASSERT_EQ(Backslash.Status, 0) << Backslash.Err;
    // Shows that the '\' run really did the work. Without this, two runs that both ignored the
    // entry would compare equal below.
    EXPECT_TRUE(AppearsInOrder(OutputOf(Backslash.Out, Open), Twin.Expected));

    // Both runs use the same Root, so paths in their output can't differ merely because of where
    // the machine lies.
    Fresh();
    WriteHostFile(HostPath(Project + ".velmrn"),
                  Settings(Twin.SlashDefaultPath, Twin.SlashRequired, Twin.SlashForbidden));
    const TProgramResult Slash = RunScript(Session);
    ASSERT_EQ(Slash.Status, 0) << Slash.Err;
    // Compares everything printed, not just the expected lines, so an extra load, a different
    // order or another PATH value fails as well.
    EXPECT_EQ(Slash.Out, Backslash.Out);
    EXPECT_EQ(Slash.Err, Backslash.Err);
  }
}
