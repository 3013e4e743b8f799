#pragma once
// What the listing commands print: plain text, one item a line, so that a
// person reads it and a script or test can pick it apart.
//
//   packages      C:\...\bin\rtl150.bpl
//   packages -l   C:\...\bin\rtl150.bpl  rtl  runtime,IDE  "Embarcadero Runtime Library"
//                     required by: vcl150.bpl, designide150.bpl
//   known         $(BDS)\bin\dclstd150.bpl=Embarcadero Standard Components
//   menu          [x] Package Velmoran  (PackageVelmoranItem)
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StandInIDE.h"

String FormatPackages(const std::vector<TPackageRecord>& Packages, bool Long);
String FormatKnownPackages(const std::vector<std::pair<String, String>>& Values);
// As `known` shows the key: name=data a line, and after the data of a value
// the IDE does not load at start-up why not:
//   C:\Comp\dclX.bpl=_X Components  [switched off]
//   $(BDS)\bin\dclY.bpl=Y  [file not found]
String FormatKnownListing(const std::vector<TKnownPackageRecord>& Values);
String FormatEnvironment(const std::vector<std::pair<String, String>>& Block);
String FormatMenu(const std::vector<TMenuEntry>& Entries);
String FormatAboutEntries(const std::vector<TAboutEntry>& Entries);
String FormatSplashEntries(const std::vector<TSplashEntry>& Entries);
// "group G", then each project a line, "* " marking the active one; with
// Exclusions (projects -l), below each project what its options exclude:
//   "      excludes $(BDSBIN)\dcldb150.bpl (Embarcadero Database Components)"
String FormatProjects(
    const std::vector<String>& Projects, const String& Active, const String& Group,
    const std::function<std::vector<TExcludedPackage>(const String&)>& Exclusions = nullptr);
