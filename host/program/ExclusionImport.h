#pragma once
// Moving a project to the add-in: the design packages its own options exclude
// (<Excluded_Packages>, ProjectFile.h) become Forbidden entries of its
// settings file (App.velmrn beside App.dproj), so that the add-in keeps them
// out as the IDE did. The file is read and written by the add-in's own
// settings class, as the options dialog's OK writes it: its default path,
// Required entries and earlier Forbidden entries stay, in their order and in
// the file's encoding; the new entries follow, each once.
//
// A name keeps its spelling where the add-in reads it the same ("$(BDSBIN)\x",
// "$(BDS)\bin\x", a full path); "%NAME%" becomes "$(NAME)", the add-in's
// macro ("%LIBSUFFIX%" is the add-in's own placeholder and stays). A name
// already forbidden, in any letter case or spelling of the same file, is not
// added again.
//   "%BDSBIN%\dclofficexp240.bpl" => "$(BDSBIN)\dclofficexp240.bpl"
//
// Raises EIDECommandError for a project that cannot be read (ProjectFile.h)
// and for a settings file that cannot be read or written, which then stays as
// it was.
#include <vector>

#include "ProjectFile.h"

struct TExclusionImport {
  String SettingsFile;
  std::vector<TExcludedPackage> Added;      // entries as written into the file
  std::vector<TExcludedPackage> AlreadyIn;  // forbidden before
  // What the command says: "Reports.velmrn now forbids ..." one line each.
  std::vector<String> Lines(const String& ProjectFileName) const;
};

String ForbiddenEntryFor(const String& ExcludedName);

TExclusionImport ImportExclusions(const String& ProjectFileName);
