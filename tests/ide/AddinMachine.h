#pragma once
// A machine with the stand-in IDE, a few third-party design packages and the
// real add-in module installed, for tests that drive the add-in the way the IDE
// does: notifications in, package loads, registry and files out.
//
//   C:\Lib\dclAlpha.bpl   design package, in Known Packages
//   C:\Lib\dclBeta.bpl    design package, in Known Packages
//   C:\Work\One.dproj     its settings forbid dclAlpha
//   C:\Work\Two.dproj     its settings forbid dclBeta
//   C:\Work\Both.groupproj  One and Two
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MachineBuilder.h"
#include "StandInIDE.h"
#include "System.SysUtils.HostPaths.h"
#include "System.SysUtils.Strings.h"
#include "TempDir.h"

#ifndef VELMORAN_ADDIN_MODULE
#error "the tests need the path of the built add-in module"
#endif

namespace addin_test {

inline const char* const AddinPath = "C:\\Addins\\PackageVelmoran.bpl";
inline const char* const AlphaPath = "C:\\Lib\\dclAlpha.bpl";
inline const char* const BetaPath = "C:\\Lib\\dclBeta.bpl";
inline const char* const OnePath = "C:\\Work\\One.dproj";
inline const char* const TwoPath = "C:\\Work\\Two.dproj";
inline const char* const GroupPath = "C:\\Work\\Both.groupproj";

inline std::string SettingsForbidding(const std::string& Package) {
  return "[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n\r\n[Forbidden]\r\n" + Package + "\r\n";
}

class AddinMachine : public ::testing::Test {
 protected:
  // Options of [IDE] for the machine (FirstNotifierIndex, ...), set before Build.
  virtual std::vector<std::pair<String, String>> Options() const { return {}; }
  // The module to install; the real add-in unless a test wants a fixture.
  virtual String ModulePath() const { return VELMORAN_ADDIN_MODULE; }
  // false: the add-in is not in Known Packages and loads only when a test asks.
  virtual bool InstallAtStart() const { return true; }

  void SetUp() override {
    Builder = std::make_unique<TMachineBuilder>(Root.Path());
    for (const auto& [Name, Value] : Options()) Builder->SetOption(Name, Value);
    Builder->AddIDEPackages();
    Builder->AddPackage(AlphaPath, "dclAlpha", "Alpha Components", false, false,
                        {"rtl150.bpl", "vcl150.bpl", "designide150.bpl"});
    Builder->AddPackage(BetaPath, "dclBeta", "Beta Components", false, false,
                        {"rtl150.bpl", "vcl150.bpl", "designide150.bpl"});
    Builder->AddKnownPackage(AlphaPath, "Alpha Components");
    Builder->AddKnownPackage(BetaPath, "Beta Components");
    Builder->AddProject(OnePath);
    Builder->AddProject(TwoPath);
    Builder->WriteFile("C:\\Work\\One.velmrn", SettingsForbidding(AlphaPath));
    Builder->WriteFile("C:\\Work\\Two.velmrn", SettingsForbidding(BetaPath));
    Builder->AddGroup(GroupPath, {"One.dproj", "Two.dproj"});
    Builder->InstallAddin(ModulePath(), AddinPath);
    if (!InstallAtStart()) Builder->RemoveKnownPackage(AddinPath);
    IDE = std::make_unique<TStandInIDE>(Root.Path());
    IDE->SetConsole([](const String&) {});
    IDE->Start();
    IDE->ClearTrace();
  }

  void TearDown() override {
    if (HasFailure() && IDE) {
      // What the IDE said and what the add-in did, to tell why.
      for (const String& Line : IDE->Console()) std::cerr << "console: " << Line << "\n";
      for (const TTraceEvent& E : IDE->Trace()) std::cerr << "trace: " << E.ToString() << "\n";
    }
    if (IDE && IDE->IsRunning()) IDE->Quit();
    ExpectNoDanglingRegistration();
    IDE.reset();
  }

  void ExpectNoDanglingRegistration() const {
    for (const String& Line : IDE->Console()) EXPECT_EQ(Line.find("angling"), String::npos) << Line;
  }

  // Every notifier added since the trace was cleared was removed again under
  // the index the IDE gave it.
  void ExpectEveryNotifierRemoved() const {
    for (const TTraceEvent& Added : Events(TTraceKind::NotifierAdd)) {
      bool Removed = false;
      for (const TTraceEvent& E : Events(TTraceKind::NotifierRemove))
        Removed |= E.Ok && E.Subject == Added.Subject && E.Detail == Added.Detail;
      EXPECT_TRUE(Removed) << Added.ToString();
    }
  }

  void ExpectNoErrorRaised() const {
    for (const TTraceEvent& E : IDE->Trace()) EXPECT_NE(E.Kind, TTraceKind::Error) << E.ToString();
  }

  // Loads and unloads since the trace was last cleared, as "load NAME" and
  // "unload NAME" with the short file name, in order.
  std::vector<std::string> PackageMoves() const {
    std::vector<std::string> Moves;
    for (const TTraceEvent& E : IDE->Trace()) {
      if (E.Kind != TTraceKind::Load && E.Kind != TTraceKind::Unload) continue;
      std::string Name = E.Subject.substr(E.Subject.find_last_of('\\') + 1);
      Moves.push_back((E.Kind == TTraceKind::Load ? "load " : "unload ") + Name);
    }
    return Moves;
  }

  std::vector<TTraceEvent> Events(TTraceKind Kind) const {
    std::vector<TTraceEvent> Result;
    for (const TTraceEvent& E : IDE->Trace())
      if (E.Kind == Kind) Result.push_back(E);
    return Result;
  }

  bool IsListed(const String& ShortName) const {
    for (const TPackageRecord& P : IDE->Packages())
      if (P.ShortFileName == ShortName) return true;
    return false;
  }

  bool IsKnown(const String& FileName) const {
    for (const auto& [Name, Data] : IDE->KnownPackages())
      if (Name == FileName) return true;
    return false;
  }

  // Names in a directory of the simulated drive C:, as stored on disk.
  std::vector<std::string> DriveListing(const std::string& Relative) const {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(
             PathFromUtf8(Root.Path()) / "drive_c" / PathFromUtf8(Relative)))
      Names.push_back(Utf8FromPath(Entry.path().filename()));
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  TTempDir Root{"velmoran-ide"};
  std::unique_ptr<TMachineBuilder> Builder;
  std::unique_ptr<TStandInIDE> IDE;
};

}  // namespace addin_test
