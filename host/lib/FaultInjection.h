#pragma once
// Faults the stand-in IDE can be told to suffer, so that a session shows how the
// add-in copes with an IDE, a disk or a registry that refuses what it asks. They
// come from the [Faults] section of ide.ini and hold while the IDE runs:
//
//   [Faults]
//   LoadFails=dclTesseraGrid4*.bpl    loads asked through the package services raise
//                                     EPackageError (masks; with a '\' the full name)
//   UnloadRefused=dclTesseraGrid3*    unloads asked through the package services
//                                     return false and change nothing
//   AddNotifierFails=IDE,*.dproj      AddNotifier registers nothing and returns
//                                     RefusedRegistration; "IDE" is the IDE's own,
//                                     a mask a project file
//   MissingServices=IOTAPackageServices,INTAServices
//                                     BorlandIDEServices lacks these interfaces
//   UnreadableFiles=*.velmrn          reading these files raises EFOpenError
//   UnwritableFiles=*.velmrn          writing them raises EFCreateError
//   KnownPackagesReadOnly=1           the Known Packages key refuses writes and deletes
//   KnownPackagesMissing=1            the key is gone once start-up has loaded from it,
//                                     as if deleted by another program
//   KillAtCall=7                      the IDE ends right after its 7th state-changing
//                                     call of the session (those of start-up, the
//                                     add-in's, a user's and quit's alike, as the
//                                     trace counts them), as a crash or a power cut
//                                     ends it: nothing of its shut-down runs
//
// Loads and unloads of the IDE's own start-up and shut-down are never faulted:
// they are not the add-in's calls. File faults hold for every file the Windows
// file layer reads or writes whole, package files included.
#include <vector>

#include "System.SysUtils.Exceptions.h"
#include "ToolsAPI.h"

class TIDEServices;

struct TFaultSettings {
  std::vector<String> LoadFails;
  std::vector<String> UnloadRefused;
  std::vector<String> AddNotifierFails;
  std::vector<String> MissingServices;
  std::vector<String> UnreadableFiles;
  std::vector<String> UnwritableFiles;
  bool KnownPackagesReadOnly = false;
  bool KnownPackagesMissing = false;
  int KillAtCall = 0;  // 0: never
};

// [Faults] of ROOT/ide.ini (a host path); no section gives no faults. An unknown
// key, service name or flag value raises EParserError naming the file and line.
TFaultSettings ReadFaultSettings(const String& IniHostPath);

// Installs the faults of a starting IDE (the file and registry hooks included)
// and lifts them again. KnownPackagesKey is the key's path from HKCU.
void ActivateFaults(const TFaultSettings& Faults, const String& KnownPackagesKey);
void DeactivateFaults();
// After start-up has loaded the Known Packages: drops the key when so configured.
void ApplyFaultsAfterStartUp();

// Counts one state-changing call; ends the process at the call KillAtCall names.
void FaultCountCall();

bool FaultFailsLoad(const String& FileName);
bool FaultRefusesUnload(const String& FileName);
// Subject: "IDE", or the project file name of a module notifier.
bool FaultFailsAddNotifier(const String& Subject);
// What a refused AddNotifier returns: below every index the IDE hands out
// (they start at 0, or at 1), so a module can never take it for a registration
// and later remove somebody else's.
constexpr int RefusedRegistration = -1;
// What BorlandIDEServices shows of Services: the object itself, or a view of it
// without the missing interfaces.
DelphiInterface<IBorlandIDEServices> PublishedServices(TIDEServices* Services);
