#include "HostFixture.h"

#include <filesystem>
#include <random>

#include "RegistryStore.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

namespace fs = std::filesystem;

namespace {

String CodeName(TOTAFileNotification Code) {
  switch (Code) {
    case ofnFileOpening:
      return "opening";
    case ofnFileOpened:
      return "opened";
    case ofnFileClosing:
      return "closing";
    case ofnActiveProjectChanged:
      return "active";
    default:
      // A code without a word of its own is logged by number, so an unexpected notification still
      // shows up when logs are compared.
      return "code " + std::to_string(static_cast<int>(Code));
  }
}

}  // namespace

void TRecordingIDENotifier::FileNotification(TOTAFileNotification Code, const String& FileName,
                                             bool&) {
  FLog.push_back(CodeName(Code) + " " + FileName);
  // The handler is taken out before it runs, because what it does may raise another notification
  // on this same object; left in place, it would be entered again. It may also set a new OnNotify
  // for the next call.
  if (auto Act = std::move(OnNotify)) {
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    OnNotify = nullptr;
    Act(Code, FileName);
  }
}

TRecordingIDENotifier::~TRecordingIDENotifier() { FLog.push_back("freed " + FName); }

void TRecordingModuleNotifier::Destroyed() {
  FLog.push_back("destroyed " + FFileName);
  if (Module) {
    // Keep what is needed after the call: this object may be freed inside it.
    DelphiInterface<IOTAModule> M = std::move(Module);
    TLog& Log = FLog;
    const String Name = FFileName;
    M->RemoveNotifier(Index);
    // Written after RemoveNotifier returns. If the removal frees this object, the log reads
    // destroyed, freed module, removed.
    Log.push_back("removed " + Name);
  }
}

void TRecordingModuleNotifier::ModuleRenamed(const String& NewName) {
  FLog.push_back("renamed " + NewName);
}

TRecordingModuleNotifier::~TRecordingModuleNotifier() {
  FLog.push_back("freed module " + FFileName);
}

void THostTest::SetUp() {
  FMachine = std::make_unique<TMachineBuilder>(FRoot);
  FIDE = std::make_unique<TStandInIDE>(FRoot);
}

void THostTest::TearDown() {
  // The IDE goes first, while the machine it was started on still exists.
  FIDE.reset();
  FMachine.reset();
}

void THostTest::BuildDefaultMachine() {
  Machine().AddIDEPackages();
  Machine().AddIDEDesignPackage("dclstd150.bpl", "dclstd", "Embarcadero Standard Components");
  Machine().AddIDEDesignPackage("dcldb150.bpl", "dcldb", "Embarcadero Database Components");
  Machine().AddPackage("C:\\Acme\\Bpl\\AcmeR150.bpl", "AcmeR", "Acme Runtime", true, false,
                       {"rtl150.bpl"});
  // AcmeR150.bpl is required by its bare file name, so finding it depends on the search path;
  // TKnownPackagesTest puts its folder on PATH.
  Machine().AddPackage("C:\\Acme\\Bpl\\dclAcme150.bpl", "dclAcme", "Acme Components", false, false,
                       {"rtl150.bpl", "designide150.bpl", "AcmeR150.bpl"});
}

TStandInIDE& THostTest::StartIDE() {
  FIDE->Start();
  return *FIDE;
}

std::vector<String> THostTest::Listed() const {
  std::vector<String> Result;
  for (const TPackageRecord& R : FIDE->Packages()) Result.push_back(R.ShortFileName);
  return Result;
}

std::vector<String> THostTest::KnownNames() const {
  std::vector<String> Result;
  for (const auto& [Name, Data] : FIDE->KnownPackages()) Result.push_back(Name);
  return Result;
}

std::vector<String> THostTest::KnownNamesOnDisk() const {
  std::vector<String> Result;
  // Registry key names ignore case, hence SameText for the path. The value names are returned as
  // they are stored.
  for (const Registry::TKey& K : ReadSavedRegistry(Root()))
    if (SameText(K.Path, hostfix::KnownKey))
      for (const Registry::TValue& V : K.Values) Result.push_back(V.Name);
  return Result;
}

int THostTest::AddRecorder(TLog& Log, const String& Name) {
  return Services()->AddNotifier(
      DelphiInterface<IOTAIDENotifier>(new TRecordingIDENotifier(Log, Name)));
}

// Records a failure instead of asserting, since ASSERT needs a void function; the caller then gets
// an empty reference.
template <class T>
static DelphiInterface<T> Service() {
  DelphiInterface<T> S;
  if (!Supports<T>(BorlandIDEServices, S)) ADD_FAILURE() << "service missing";
  return S;
}

DelphiInterface<IOTAModuleServices> THostTest::ModuleServices() const {
  return Service<IOTAModuleServices>();
}
DelphiInterface<IOTAPackageServices> THostTest::PackageServices() const {
  return Service<IOTAPackageServices>();
}
DelphiInterface<IOTAServices> THostTest::Services() const { return Service<IOTAServices>(); }

String LoadError(IOTAPackageServices& S, const String& Name) {
  try {
    S.LoadPackage(Name);
  } catch (const EPackageError& E) {
    return E.GetMessage();
  }
  return "(loaded)";
}
