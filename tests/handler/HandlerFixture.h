#pragma once
// A machine with one IDE installed and a few third-party packages, the stand-in
// IDE started on it, and a package handler talking to that IDE through the
// service container, as the add-in's own would.
//
// The machine as SetUp builds it (a test may add to it before StartIDE):
//   bin\rtl150 vcl150 designide150   the IDE's runtime packages
//   bin\dclstd150.bpl                an IDE design package, Known as $(BDS)\bin\...
//   C:\Acme\Bpl\AcmeR150.bpl         runtime-only, required by dclAcme150
//   C:\Acme\Bpl\dclAcme150.bpl       Known; "Acme Components"
//   C:\Acme\Bpl\dclAcmeDB150.bpl     Known; requires dclAcme150; "Acme Data Access"
//   C:\Acme\Bpl\dclBare150.bpl       not loaded; found along PATH by its bare name
//   C:\Work\A\Bpl\dclWidget150.bpl   not loaded; "Widgets"
//   C:\Work\A\A.dproj, C:\Work\B\B.dproj   projects without settings files
//   PATH = C:\Windows\System32;<bin>;C:\ACME\BPL   (the Acme folder in other case)
// After StartIDE the package list reads rtl150, vcl150, designide150, dclstd150,
// AcmeR150, dclAcme150, dclAcmeDB150.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MachineBuilder.h"
#include "StandInIDE.h"
#include "System.SysUtils.h"
#include "TempDir.h"
#include "uPackageVelmoran.Handler.h"

namespace fixture {
extern const char* const BinDir;
extern const char* const ProjectA;
extern const char* const ProjectB;
extern const char* const AcmeR;
extern const char* const Acme;
extern const char* const AcmeDB;
extern const char* const Widget;
extern const char* const KnownPackagesKey;
}  // namespace fixture

class THandlerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the IDE on the machine as built so far, then creates the handler and
  // runs its start-up. The trace is cleared afterwards.
  void StartIDE();

  TMachineBuilder& Machine() { return *FMachine; }
  TStandInIDE& IDE() { return *FIDE; }
  TPackageHandler& Handler() { return *FHandler; }

  // A settings file for the project file AProject, as the add-in writes one.
  void WriteSettings(const String& AProject, const String& ADefaultPath,
                     const std::vector<String>& ARequired, const std::vector<String>& AForbidden);

  // Loads and unloads since the last ClearTrace, by short file name:
  // "unload dclAcme150.bpl", "load dclWidget150.bpl"; a refused unload or a
  // failed load ends in " refused" / " failed".
  std::vector<String> PackageCalls() const;
  // The registry writes and deletes of the Known Packages key since the last
  // ClearTrace: "write NAME=DATA", "delete NAME".
  std::vector<String> KnownPackagesCalls() const;
  // The package list by short file name, in list order.
  std::vector<String> Listed() const;
  bool IsListed(const String& AShortFileName) const;
  // The data of a Known Packages value; false when there is none of that name.
  bool FindKnown(const String& AName, String& AData) const;
  static std::vector<String> SplitComma(const String& ACommaText);

 private:
  TTempDir FTemp{"velmoran-handler"};
  String FRootDir = FTemp.Path();
  std::unique_ptr<TMachineBuilder> FMachine;
  std::unique_ptr<TStandInIDE> FIDE;
  std::unique_ptr<TPackageHandler> FHandler;
};
