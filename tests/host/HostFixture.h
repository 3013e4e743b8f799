#pragma once
// A machine root in a fresh temporary directory, the stand-in IDE on it, and a
// notifier that writes down every call it receives, for tests of the IDE's own
// behaviour (no add-in involved).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "MachineBuilder.h"
#include "StandInIDE.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Paths.h"
#include "TempDir.h"
#include "Vcl.ImgList.h"
#include "Vcl.Menus.h"

namespace hostfix {
constexpr const char* Bin = "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin";
constexpr const char* KnownKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";
}  // namespace hostfix

// What the recording notifiers heard, in order: "opening C:\\W\\A.dproj",
// "active C:\\W\\A.dproj", "destroyed C:\\W\\A.dproj", "renamed C:\\W\\N.dproj",
// "code 7 X", "freed module C:\\W\\A.dproj" ...
using TLog = std::vector<String>;

// Lifecycle: the IDE holds the only counted reference once the test hands it
// over; the destructor writes "freed NAME" so a test sees when the IDE let go.
class TRecordingIDENotifier : public TNotifierObject, public virtual IOTAIDENotifier {
 public:
  TRecordingIDENotifier(TLog& ALog, String AName = "ide") : FLog(ALog), FName(std::move(AName)) {}
  void FileNotification(TOTAFileNotification Code, const String& FileName, bool& Cancel) override;
  void BeforeCompile(const DelphiInterface<IOTAProject>&, bool&) override {}
  void AfterCompile(bool) override {}
  // Runs inside the next notification (then cleared), to act from within one.
  std::function<void(TOTAFileNotification, const String&)> OnNotify;

 protected:
  ~TRecordingIDENotifier() override;

 private:
  TLog& FLog;
  String FName;
};

class TRecordingModuleNotifier : public TModuleNotifierObject {
 public:
  TRecordingModuleNotifier(TLog& ALog, String AFileName)
      : FLog(ALog), FFileName(std::move(AFileName)) {}
  void Destroyed() override;
  void ModuleRenamed(const String& NewName) override;
  // When set, Destroyed removes this notifier from Module under Index, as an
  // add-in detaches itself.
  DelphiInterface<IOTAModule> Module;
  int Index = -1;

 protected:
  ~TRecordingModuleNotifier() override;

 private:
  TLog& FLog;
  String FFileName;
};

class THostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The default machine: the IDE's three runtime packages, two IDE design
  // packages (Known as $(BDS)\bin\...), and under C:\Acme\Bpl a runtime
  // package AcmeR150 and a design package dclAcme150 requiring it.
  void BuildDefaultMachine();
  TStandInIDE& StartIDE();  // starts on the machine as built so far

  TMachineBuilder& Machine() { return *FMachine; }
  TStandInIDE& IDE() { return *FIDE; }
  const String& Root() const { return FRoot; }

  std::vector<String> Listed() const;  // short file names in list order
  std::vector<String> KnownNames() const;
  // The Known Packages value names as the disk holds them now (HKCU.reg and
  // the change log of a running IDE), which a crash right now would keep.
  std::vector<String> KnownNamesOnDisk() const;
  // Registers a recording IDE notifier (as test code, module "").
  int AddRecorder(TLog& Log, const String& Name = "ide");
  DelphiInterface<IOTAModuleServices> ModuleServices() const;
  DelphiInterface<IOTAPackageServices> PackageServices() const;
  DelphiInterface<IOTAServices> Services() const;

 private:
  TTempDir FTemp{"velmoran-host"};
  String FRoot = FTemp.Path();
  std::unique_ptr<TMachineBuilder> FMachine;
  std::unique_ptr<TStandInIDE> FIDE;
};

// The message of the EPackageError a load raises, or "(loaded)" when it loads.
String LoadError(IOTAPackageServices& S, const String& Name);
