#include "HandlerFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "System.SysUtils.h"

namespace fixture {
const char* const BinDir = "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin";
const char* const ProjectA = "C:\\Work\\A\\A.dproj";
const char* const ProjectB = "C:\\Work\\B\\B.dproj";
const char* const AcmeR = "C:\\Acme\\Bpl\\AcmeR150.bpl";
const char* const Acme = "C:\\Acme\\Bpl\\dclAcme150.bpl";
const char* const AcmeDB = "C:\\Acme\\Bpl\\dclAcmeDB150.bpl";
const char* const Widget = "C:\\Work\\A\\Bpl\\dclWidget150.bpl";
const char* const KnownPackagesKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";
}  // namespace fixture

using namespace fixture;

void THandlerTest::SetUp() {
  FMachine = std::make_unique<TMachineBuilder>(FRootDir);
  TMachineBuilder& M = *FMachine;
  M.SetEnvironment("PATH", "C:\\Windows\\System32;$(BDSBIN);C:\\ACME\\BPL");
  M.AddIDEPackages();
  M.AddIDEDesignPackage("dclstd150.bpl", "dclstd", "Standard Components");
  M.AddPackage(AcmeR, "AcmeR", "Acme Runtime", true, false, {"rtl150.bpl"});
  M.AddPackage(Acme, "dclAcme", "Acme Components", false, false,
               {"rtl150.bpl", "designide150.bpl", "AcmeR150.bpl"});
  // Completes a chain: dclAcmeDB150 requires dclAcme150, which requires AcmeR150. Forbidding
  // dclAcme150 therefore takes dclAcmeDB150 out first.
  M.AddPackage(AcmeDB, "dclAcmeDB", "Acme Data Access", false, false,
               {"rtl150.bpl", "dclAcme150.bpl"});
  M.AddPackage("C:\\Acme\\Bpl\\dclBare150.bpl", "dclBare", "Bare", false, false, {"rtl150.bpl"});
  M.AddPackage(Widget, "dclWidget", "Widgets", false, false, {"rtl150.bpl"});
  // AcmeR150 gets no Known value; it enters the package list only because dclAcme150 requires it.
  M.AddKnownPackage(Acme, "Acme Components");
  M.AddKnownPackage(AcmeDB, "Acme Data Access");
  M.AddProject(ProjectA);
  M.AddProject(ProjectB);
}

void THandlerTest::TearDown() {
  // The handler holds the IDE's services; they go before the IDE does.
  FHandler.reset();
  // FIDE is null when a test never called StartIDE.
  if (FIDE && FIDE->IsRunning()) FIDE->Quit();
  FIDE.reset();
  FMachine.reset();
}

// The IDE has to run before CreateServiceContainer, which takes no argument and finds the IDE by
// itself. Clearing the trace comes last, so the loads of the start-up don't show in PackageCalls.
void THandlerTest::StartIDE() {
  FIDE = std::make_unique<TStandInIDE>(FRootDir);
  FIDE->Start();
  FHandler = std::make_unique<TPackageHandler>(CreateServiceContainer());
  FHandler->Initialize();
  FIDE->ClearTrace();
}

// Entries go in as given, with macros and "+" unresolved. The file sits beside the project:
// A.dproj gives A.velmrn.
void THandlerTest::WriteSettings(const String& AProject, const String& ADefaultPath,
                                 const std::vector<String>& ARequired,
                                 const std::vector<String>& AForbidden) {
  String Text = "[Settings]\r\nDefaultPath=" + ADefaultPath + "\r\n\r\n[Required]\r\n";
  for (const String& Entry : ARequired) Text += Entry + "\r\n";
  Text += "\r\n[Forbidden]\r\n";
  for (const String& Entry : AForbidden) Text += Entry + "\r\n";
  Text += "\r\n";
  FMachine->WriteFile(ChangeFileExt(AProject, ".velmrn"), Text);
}

std::vector<String> THandlerTest::PackageCalls() const {
  std::vector<String> Calls;
  for (const TTraceEvent& Event : FIDE->Trace()) {
    if (Event.Kind == TTraceKind::Load) {
      Calls.push_back("load " + ExtractFileName(Event.Subject) + (Event.Ok ? "" : " failed"));
    } else if (Event.Kind == TTraceKind::Unload) {
      Calls.push_back("unload " + ExtractFileName(Event.Subject) + (Event.Ok ? "" : " refused"));
    }
  }
  return Calls;
}

std::vector<String> THandlerTest::KnownPackagesCalls() const {
  std::vector<String> Calls;
  for (const TTraceEvent& Event : FIDE->Trace()) {
    // Compares only the end of the subject, so whatever precedes the key path there doesn't
    // matter.
    if (!EndsText(KnownPackagesKey, Event.Subject)) continue;
    if (Event.Kind == TTraceKind::RegistryWrite) Calls.push_back("write " + Event.Detail);
    if (Event.Kind == TTraceKind::RegistryDelete) Calls.push_back("delete " + Event.Detail);
  }
  return Calls;
}

std::vector<String> THandlerTest::Listed() const {
  std::vector<String> Names;
  for (const TPackageRecord& Package : FIDE->Packages()) Names.push_back(Package.ShortFileName);
  return Names;
}

bool THandlerTest::IsListed(const String& AShortFileName) const {
  for (const String& Name : Listed()) {
    if (SameText(Name, AShortFileName)) return true;
  }
  return false;
}

// AData keeps its earlier content when the result is false, so check the result before using it.
bool THandlerTest::FindKnown(const String& AName, String& AData) const {
  for (const auto& [Name, Data] : FIDE->KnownPackages()) {
    if (SameText(Name, AName)) {
      AData = Data;
      return true;
    }
  }
  return false;
}

// Goes through TStringList because comma text puts quotes round a name with spaces, and a plain
// split at commas would leave them in.
std::vector<String> THandlerTest::SplitComma(const String& ACommaText) {
  TStringList List;
  List.SetCommaText(ACommaText);
  return List.ToVector();
}
