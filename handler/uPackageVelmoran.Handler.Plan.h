#pragma once
// What a switch to a project would do, worked out without doing any of it:
// each entry of its settings with what it resolves to and the loaded
// packages it designates, the unloads, reloads and loads in the order the
// switch makes them, each with what causes it, and the entries that do
// nothing, or not what their author meant.
//
// The plan reads the IDE's package list as it is now. What a load brings in
// besides the package named (its requirements), and what a package that
// fails to load leaves undone, the switch learns only as it goes.
#include <vector>

#include "System.Classes.h"
#include "uPackageVelmoran.Handler.Entries.h"

struct TPlannedEntry {
  bool Required = false;  // else a Forbidden entry
  TPackageEntry Entry;
  // The loaded packages it designates, as the IDE lists them: a Forbidden
  // entry's with their dependants, each after them; a Required entry's the
  // package already loaded under its name.
  std::vector<String> Designates;
  // What the author of the entry should hear, one sentence each.
  std::vector<String> Warnings;
};

enum class TPlannedAction { Unload, LoadBack, Load };

struct TPlannedStep {
  TPlannedAction Action;
  String Package;  // as the switch hands it to the IDE
  String Cause;    // "Forbidden \"+dclOrbit*\"", "loaded for the project left", ...
};

struct TSwitchPlan {
  String Project;
  // What the IDE loads back before the switch begins: listed by then.
  std::vector<String> ListedFirst;
  // Why the switch would stop before its first unload (a malformed mask, a
  // macro that expands into itself); then nothing else is planned.
  String Error;
  std::vector<TPlannedEntry> Entries;
  std::vector<TPlannedStep> Steps;
};

// The plan as lines for a person:
//   Plan for C:\Work\App.dproj
//   Required "Bpl\dclX150.bpl" => C:\Work\Bpl\dclX150.bpl
//   Forbidden "+dclOld*" => dclOld* (a wildcard by file name): C:\Lib\dclOld150.bpl
//   The switch would:
//     unload C:\Lib\dclOld150.bpl  (Forbidden "+dclOld*")
//     load C:\Work\Bpl\dclX150.bpl  (Required "Bpl\dclX150.bpl")
//   Warning: Forbidden "dclNone*" designates no package the IDE has loaded.
std::vector<String> DescribePlan(const TSwitchPlan& APlan);
