/*
 * Predicts what the IDE lists, which Known Packages values remain and which folders lead PATH as
 * sessions start, projects switch and the user installs or uninstalls. Load is the engine the rest
 * share: it resolves a name, pulls in requirements and either extends a list of upper-case files
 * or leaves it alone. Start builds Listed from Values and keeps a copy as Idle; Activate goes back
 * to Idle, takes out what one project forbids and then loads what it requires. UserLoad and
 * UserUnload change Idle too, so their effect outlives a project switch. Start must come first in
 * a session, because it sets the Base that LivePath searches.
 */
#include "PromiseModel.h"

#include <algorithm>
#include <functional>

#include "System.SysUtils.h"

namespace Promises {

namespace {

bool Holds(const std::vector<String>& List, const String& Item) {
  return std::find(List.begin(), List.end(), Item) != List.end();
}

// Folders keep the spelling they were given, so they are compared without regard to case; Holds
// compares exactly and suits the lists of upper-case files.
bool HoldsText(const std::vector<String>& List, const String& Item) {
  return std::any_of(List.begin(), List.end(), [&](const String& S) { return SameText(S, Item); });
}

const TWorldPackage& CorePackage(int I) {
  static const std::vector<TWorldPackage> Core = [] {
    const String Bin = "C:\\Program Files (x86)\\Embarcadero\\Studio\\18.0\\bin\\";
    std::vector<TWorldPackage> C;
    C.push_back({Bin + "rtl150.bpl", "rtl150.bpl", "rtl", "", true, true, {}});
    C.push_back({Bin + "vcl150.bpl", "vcl150.bpl", "vcl", "", true, true, {}});
    C.push_back({Bin + "designide150.bpl", "designide150.bpl", "designide", "", true, true, {}});
    // Its description is the module's own, as the IDE reads it from the package.
    C.push_back({TWorld::AddinFile,
                 "PackageVelmoran.bpl",
                 "PackageVelmoran",
                 "Package Velmoran supporting project specific design packages",
                 false,
                 false,
                 {}});
    return C;
  }();
  return Core[static_cast<size_t>(I)];
}

// Load adds these to the requirements of whatever it loads. The list given to Load must already
// hold the three, as Start sees to: each would otherwise require itself and the recursion would
// not end.
const std::vector<String> CoreShort = {"rtl150.bpl", "vcl150.bpl", "designide150.bpl"};

}  // namespace

String TSettings::FileText() const {
  String Text = "\xEF\xBB\xBF[Settings]\r\nDefaultPath=\r\n\r\n[Required]\r\n";
  for (const TEntry& E : Required) Text += E.Text + "\r\n";
  Text += "\r\n[Forbidden]\r\n";
  for (const TEntry& E : Forbidden) Text += E.Text + "\r\n";
  return Text + "\r\n";
}

const TWorldPackage* TModel::Package(const String& UpperFile) const {
  for (int I = 0; I < 4; ++I)
    if (SameText(CorePackage(I).File, UpperFile)) return &CorePackage(I);
  return W->FindFile(UpperFile);
}

// A bare name is tried in the IDE's folder and then along the start path, first match winning.
// LivePath is left out on purpose: folders a project puts in front must not change which file a
// value stands for. The result is upper case, ready to compare with entries of Listed.
String TModel::Designates(const String& Name) const {
  const String Expanded = W->ExpandName(Name);
  if (ExtractFilePath(Expanded).empty()) {
    std::vector<String> Dirs = {W->BinDir()};
    Dirs.insert(Dirs.end(), W->StartPath().begin(), W->StartPath().end());
    for (const String& D : Dirs)
      if (const TWorldPackage* P = Package(D + "\\" + Expanded)) return UpperCase(P->File);
    return "";
  }
  const TWorldPackage* P = Package(Expanded);
  return P ? UpperCase(P->File) : String();
}

std::optional<std::vector<TModel::TLoaded>> TModel::Load(std::vector<String>& Into,
                                                         const String& Name,
                                                         const std::vector<String>& Path) const {
  // Requirements are added to a copy, so a refusal halfway down leaves Into as it was.
  std::vector<String> Work = Into;
  std::vector<TLoaded> Loaded;
  // Depth-first, requirements before the package; false when anything fails.
  std::function<bool(const String&, bool)> Go = [&](const String& Given, bool Bare) -> bool {
    const TWorldPackage* P = nullptr;
    String AsLoaded = Given;
    if (!Bare) {
      P = Package(Given);
    } else {
      std::vector<String> Dirs = {W->BinDir()};
      Dirs.insert(Dirs.end(), Path.begin(), Path.end());
      for (size_t I = 0; !P && I < Dirs.size(); ++I) {
        if (Dirs[I].empty()) continue;
        P = Package(Dirs[I] + "\\" + Given);
        if (P) AsLoaded = Dirs[I] + "\\" + Given;
      }
      // A file found in the IDE's folder is listed under its own recorded spelling, others under
      // the search folder joined to the name asked for.
      if (P && SameText(ExtractFileDir(P->File), W->BinDir())) AsLoaded = P->File;
    }
    if (!P) return false;
    const String Upper = UpperCase(P->File);
    // A package already in the list succeeds without entering Loaded, so an empty result means
    // that nothing new was needed.
    if (Holds(Work, Upper)) return true;
    // Another file with the same short name or package name makes the load fail. This keeps short
    // names unique in the list, which RequiredByListed and AddDependants rely on when they match
    // by short name.
    for (const String& L : Work) {
      const TWorldPackage* Other = Package(L);
      if (Other && (SameText(Other->Short, P->Short) || SameText(Other->Name, P->Name)))
        return false;
    }
    std::vector<String> Requires = CoreShort;
    Requires.insert(Requires.end(), P->Requires.begin(), P->Requires.end());
    for (const String& R : Requires) {
      bool Listed = false;
      for (const String& L : Work)
        if (const TWorldPackage* Q = Package(L); Q && SameText(Q->Short, R)) Listed = true;
      if (!Listed && !Go(R, true)) return false;
    }
    // Added only after its requirements: if A requires B and neither is listed, Loaded becomes B,
    // A. UserLoad takes the last element as the package the user asked for.
    Work.push_back(Upper);
    Loaded.push_back({Upper, AsLoaded});
    return true;
  };
  const bool Bare = ExtractFilePath(Name).empty();
  if (!Go(Name, Bare)) return std::nullopt;
  Into = Work;
  return Loaded;
}

bool TModel::RequiredByListed(const std::vector<String>& In, const String& UpperFile) const {
  const TWorldPackage* P = Package(UpperFile);
  if (!P) return false;
  // Short names are unique among listed packages, so a requirement of that
  // short name is this file.
  for (const String& L : In) {
    const TWorldPackage* Q = Package(L);
    if (!Q || L == UpperFile) continue;
    for (const String& R : Q->Requires)
      if (SameText(R, P->Short)) return true;
  }
  return false;
}

// Puts dependants ahead of what they need: with C requiring B and B requiring A, a call for A
// fills Into with C, B, A. A package reached by two routes is added once.
void TModel::AddDependants(const std::vector<String>& In, const String& UpperFile,
                           std::vector<String>& Into) const {
  const TWorldPackage* P = Package(UpperFile);
  for (const String& L : In) {
    const TWorldPackage* Q = Package(L);
    if (!Q || L == UpperFile) continue;
    for (const String& R : Q->Requires)
      if (P && SameText(R, P->Short)) AddDependants(In, L, Into);
  }
  if (!Holds(Into, UpperFile)) Into.push_back(UpperFile);
}

void TModel::Start() {
  Listed.clear();
  Base = W->StartPath();
  for (int I = 0; I < 3; ++I) Listed.push_back(UpperCase(CorePackage(I).File));
  AddinOn = false;
  for (const TValue& V : Values) {
    // Data starting with an underscore marks a value as switched off; empty data counts as on. A
    // refused load is passed over and the next value is tried against the list so far, so the
    // order of Values decides between packages that clash.
    if (!V.Data.empty() && V.Data[0] == '_') continue;
    Load(Listed, W->ExpandName(V.Name), Base);
    if (Designates(V.Name) == UpperCase(TWorld::AddinFile)) AddinOn = true;
  }
  Idle = Listed;
  Open.clear();
  GroupOpen = false;
  Active = -1;
  Front.clear();
  Disturbed.clear();
}

void TModel::Quit() {
  Deactivate();
  Open.clear();
  GroupOpen = false;
}

std::vector<String> TModel::LivePath() const {
  std::vector<String> Path = Front;
  Path.insert(Path.end(), Base.begin(), Base.end());
  return Path;
}

void TModel::Deactivate() {
  Active = -1;
  Listed = Idle;
  Front.clear();
}

void TModel::Activate(int Project) {
  Active = Project;
  Listed = Idle;
  Front.clear();
  if (!AddinOn) return;
  const TSettings& S = Projects[static_cast<size_t>(Project)].Settings;
  // What the project requires stays, and so do the packages that would go
  // only on its account: by full name, or by a bare name the package of that
  // short name.
  const auto Required = [&S, this](const String& F) {
    return std::any_of(S.Required.begin(), S.Required.end(), [&](const TEntry& E) {
      return (E.Kind == TEntry::File && E.Key == F) ||
             (E.Kind == TEntry::Short && SameText(Package(F)->Short, E.Key));
    });
  };
  std::vector<String> Unload;
  for (const TEntry& E : S.Forbidden) {
    for (const String& L : std::vector<String>(Listed)) {
      const TWorldPackage* P = Package(L);
      // The add-in does not fall to a Forbidden entry, even one that names it in full.
      if (!P || L == UpperCase(TWorld::AddinFile)) continue;
      bool Hit = false;
      switch (E.Kind) {
        case TEntry::None:
          break;
        case TEntry::File:
          Hit = L == E.Key;
          break;
        case TEntry::Short:
          Hit = SameText(P->Short, E.Key);
          break;
        case TEntry::Prefix:
          Hit = !P->IDE && StartsText(E.Key, P->Short);
          break;
        case TEntry::Folder:
          Hit = !P->IDE && SameText(ExtractFileDir(P->File), E.Key);
          break;
      }
      if (!Hit) continue;
      if (!Required(L)) AddDependants(Listed, L, Unload);
      // These two kinds designate a single package, so the search can stop; a prefix or folder may
      // hit several.
      if (E.Kind == TEntry::File || E.Kind == TEntry::Short) break;
    }
  }
  std::erase_if(Unload, Required);
  for (const String& F : Unload) {
    // Dependants come earlier in Unload, so they have normally left Listed by now. One still there
    // was kept as required and holds its own requirements: with A forbidden and B, which needs A,
    // required, B drops out of Unload and A stays listed.
    if (RequiredByListed(Listed, F)) continue;
    std::erase(Listed, F);
    if (std::any_of(Values.begin(), Values.end(),
                    [&](const TValue& V) { return Designates(V.Name) == F; }))
      Disturbed.insert(F);
  }
  for (const TEntry& E : S.Required) {
    if (E.Kind == TEntry::None) continue;
    if (E.Kind == TEntry::File) {
      if (Holds(Listed, E.Key)) continue;
      const TWorldPackage* P = Package(E.Key);
      const String Dir = ExtractFileDir(P->File);
      // The folder goes in front before the load, so that bare requirements are looked for beside
      // the file. The latest such folder comes first, and it stays in Front even if the load is
      // refused.
      if (!HoldsText(LivePath(), Dir)) Front.insert(Front.begin(), Dir);
      Load(Listed, P->File, LivePath());
    } else {
      bool Have = false;
      for (const String& L : Listed)
        if (const TWorldPackage* P = Package(L); P && SameText(P->Short, E.Key)) Have = true;
      if (!Have) Load(Listed, E.Key, LivePath());
    }
  }
}

bool TModel::UserLoad(const String& Name) {
  std::vector<String> Now = Listed;
  const std::optional<std::vector<TLoaded>> Loaded = Load(Now, Name, LivePath());
  if (!Loaded) return false;
  Listed = Now;
  // What it requires is no project's alone any more, listed before or not.
  std::function<void(const String&)> Need = [&](const String& Upper) {
    if (Holds(Idle, Upper)) return;
    Idle.push_back(Upper);
    const TWorldPackage* P = Package(Upper);
    for (const String& R : P->Requires)
      for (const String& L : Listed)
        if (SameText(Package(L)->Short, R)) Need(L);
  };
  // If the package was listed already, Loaded is empty and neither Idle nor Values changes.
  // Otherwise Need follows its requirements through Listed and stops at those already in Idle,
  // which also ends the recursion.
  if (!Loaded->empty()) Need(Loaded->back().Upper);
  for (const TLoaded& L : *Loaded) {
    const TWorldPackage* P = Package(L.Upper);
    if (P->RunOnly) continue;
    // Values are matched by the file they designate, not by their text, so a second spelling of a
    // known file adds no value.
    const bool Known = std::any_of(Values.begin(), Values.end(),
                                   [&](const TValue& V) { return Designates(V.Name) == L.Upper; });
    if (!Known) Values.push_back({L.Name, P->Description});
    if (L.Upper == UpperCase(TWorld::AddinFile)) AddinOn = true;
  }
  return true;
}

// UpperFile must be upper case, since the lists are compared exactly. Packages that require it
// stay listed.
void TModel::UserUnload(const String& UpperFile) {
  std::erase(Listed, UpperFile);
  std::erase(Idle, UpperFile);
  std::erase_if(Values, [&](const TValue& V) { return Designates(V.Name) == UpperFile; });
  if (UpperFile == UpperCase(TWorld::AddinFile)) AddinOn = false;
}

void TModel::AddinOff() { AddinOn = false; }

}  // namespace Promises
