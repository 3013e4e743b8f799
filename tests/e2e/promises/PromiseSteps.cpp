/*
 * Gives each step and edit its meaning against the model: whether it fits the present state, the
 * script lines that perform it, and the change it makes. For one step the order is Applies,
 * LinesOf, Apply on the same model: the later two index projects without a range check of their
 * own, and LinesOf needs the names and PATH from before the change. Edits follow the same pattern,
 * with Describe giving a person's line in place of script lines.
 */
#include "PromiseSteps.h"

#include <algorithm>

#include "System.SysUtils.h"
#include "Tokenizer.h"

namespace Promises {

// The 1 stands for the session itself, so that dropping an empty session still counts as shorter.
// A session with 3 steps and 1 edit counts 5.
size_t TSequence::StepCount() const {
  size_t Count = 0;
  for (const TSessionPlan& S : Sessions) Count += S.Steps.size() + S.Before.size() + 1;
  return Count;
}

namespace {

bool IsOpen(const TModel& M, int Project) {
  return std::find(M.Open.begin(), M.Open.end(), Project) != M.Open.end();
}

// The group lists the first projects by the names they were made with.
std::vector<int> GroupMembers(const TWorld& W) {
  // Compared with the world's file names, not the model's, so renames play no part. The result
  // keeps the group's order: Fork\A, Tools, My App gives 0, 2, 1.
  std::vector<int> Members;
  for (const String& Member : W.GroupMembers())
    for (size_t I = 0; I < W.Projects().size(); ++I)
      if (SameText(W.Projects()[I].File, "C:\\Work\\" + Member))
        Members.push_back(static_cast<int>(I));
  return Members;
}

// Exact comparison: Upper must be in upper case already, as the listed names are.
bool Listed(const TModel& M, const String& Upper) {
  return std::find(M.Listed.begin(), M.Listed.end(), Upper) != M.Listed.end();
}

String JoinEntries(const std::vector<TEntry>& Entries) {
  String Text;
  for (size_t I = 0; I < Entries.size(); ++I) Text += (I ? "|" : "") + Entries[I].Text;
  return Text;
}

// Empty text becomes a pair of quotes, so that a line such as "set Required" still has a value
// after it when the list is empty.
String Word(const String& Text) { return Text.empty() ? String("\"\"") : QuoteWord(Text); }

}  // namespace

// Changes nothing in M. It has to hold before LinesOf or Apply is called with the same step.
bool Applies(const TModel& M, const TStep& S) {
  const auto ProjectOk = [&] {
    return S.Project >= 0 && static_cast<size_t>(S.Project) < M.Projects.size();
  };
  switch (S.Kind) {
    // A project that is open already passes too; Apply then treats the step as a switch to it.
    case TStep::Open:
      return ProjectOk();
    case TStep::OpenGroup:
      // A renamed member would be opened under its old name, as another project.
      return M.Renames == 0;
    case TStep::Add:
      return ProjectOk() && !IsOpen(M, S.Project);
    case TStep::Activate:
    case TStep::Close:
    case TStep::SaveAs:
      return ProjectOk() && IsOpen(M, S.Project);
    case TStep::CloseGroup:
      return M.GroupOpen;
    // The dialog works on the active project, so S.Project is not looked at, here or in Apply.
    case TStep::Dialog:
      return M.Active >= 0 && M.AddinOn;
    case TStep::Load: {
      // Load is tried on a copy of the list, so that merely asking leaves the model's list alone.
      std::vector<String> Copy = M.Listed;
      const String Upper = M.Designates(S.Name);
      if (Upper.empty() || Listed(M, Upper)) return false;
      // Installed already under another name, or another package of its name
      // is installed (and a project keeps it unloaded): the two could never be
      // loaded together again.
      const TWorldPackage* P = M.Package(Upper);
      if (std::any_of(M.Values.begin(), M.Values.end(), [&](const TValue& V) {
            const TWorldPackage* Q = M.Package(M.Designates(V.Name));
            return Q && (Q == P || SameText(Q->Short, P->Short) || SameText(Q->Name, P->Name));
          }))
        return false;
      const auto Loaded = M.Load(Copy, S.Name, M.LivePath());
      // What it needs must not be a file an installed value names while a
      // project keeps it unloaded: the IDE would give it a second value.
      return Loaded && std::none_of(Loaded->begin(), Loaded->end(), [&](const TModel::TLoaded& L) {
               return std::any_of(M.Values.begin(), M.Values.end(),
                                  [&](const TValue& V) { return M.Designates(V.Name) == L.Upper; });
             });
    }
    case TStep::Unload: {
      // Four kinds of file are refused: one that a listed or idle package needs, the add-in, which
      // has its own Uninstall step, a run-only package and one of the IDE's own.
      const String Upper = UpperCase(S.Name);
      // Not what an installed package a project keeps unloaded needs: it would
      // come back with it.
      return Listed(M, Upper) && !M.RequiredByListed(M.Listed, Upper) &&
             !M.RequiredByListed(M.Idle, Upper) && Upper != UpperCase(TWorld::AddinFile) &&
             M.Package(Upper) && !M.Package(Upper)->RunOnly && !M.Package(Upper)->IDE;
    }
    case TStep::PathFront:
      return true;
    // Uninstalling waits until no project is open, whereas Install may come while one is; Apply
    // allows for that.
    case TStep::Uninstall:
      return M.AddinOn && M.Open.empty();
    case TStep::Install:
      return !M.AddinOn && !Listed(M, UpperCase(TWorld::AddinFile));
  }
  return false;
}

// Project names come from the model, so a renamed project is addressed by its present name. Asked
// after Apply, a save-as line would carry the new name twice.
std::vector<String> LinesOf(const TModel& M, const TWorld& W, const TStep& S) {
  const String Project = S.Project >= 0 ? M.Projects[static_cast<size_t>(S.Project)].File : "";
  switch (S.Kind) {
    case TStep::Open:
      return {"open " + Word(Project)};
    case TStep::OpenGroup:
      return {"open " + Word(W.Group())};
    case TStep::Add:
      return {"add " + Word(Project)};
    case TStep::Activate:
      return {"activate " + Word(Project)};
    case TStep::Close:
      return {"close " + Word(Project)};
    case TStep::CloseGroup:
      return {"close " + Word(W.Group())};
    case TStep::SaveAs:
      return {"save-as " + Word(Project) + " " + Word(S.Name)};
    case TStep::Dialog:
      return {"invoke \"Package Velmoran\"",
              "set Required " + Word(JoinEntries(S.Settings.Required)),
              "set Forbidden " + Word(JoinEntries(S.Settings.Forbidden)), S.Ok ? "ok" : "cancel"};
    case TStep::Load:
      return {"load " + Word(S.Name)};
    case TStep::Unload:
      return {"unload " + Word(S.Name)};
    case TStep::PathFront: {
      // The folder goes first and its old place is dropped, whatever its letter case: Base X;Y
      // with Name y gives y;X. Apply makes the same change to Base, and the two must stay alike.
      String Path = S.Name;
      for (const String& D : M.Base)
        if (!SameText(D, S.Name)) Path += ";" + D;
      return {"env " + Word("PATH=" + Path)};
    }
    case TStep::Uninstall:
      return {"unload " + Word(TWorld::AddinFile)};
    case TStep::Install:
      return {"load " + Word(TWorld::AddinFile)};
  }
  return {};
}

void Apply(TModel& M, const TWorld& W, const TStep& S) {
  switch (S.Kind) {
    case TStep::Open:
      // Opening an open project only switches to it and leaves the others open. Any other project
      // replaces everything that was open, the group included.
      if (IsOpen(M, S.Project)) {
        if (M.Active != S.Project) M.Activate(S.Project);
        return;
      }
      M.Deactivate();
      M.Open = {S.Project};
      M.GroupOpen = false;
      M.Activate(S.Project);
      return;
    case TStep::OpenGroup: {
      // The projects open before are closed while the group is being opened,
      // so the add-in hears no close; a first member that was active already
      // is no switch, and its settings stay those it was made active with.
      const int Was = M.Active;
      M.Open = GroupMembers(W);
      M.GroupOpen = true;
      if (Was != M.Open.front()) M.Activate(M.Open.front());
      return;
    }
    case TStep::Add:
      M.Open.push_back(S.Project);
      M.Activate(S.Project);
      return;
    case TStep::Activate:
      if (M.Active != S.Project) M.Activate(S.Project);
      return;
    case TStep::Close: {
      // Erased before the next one is chosen, so that front() cannot be the project being closed.
      // With 0, 2, 1 open and 0 active, closing 0 activates 2; closing 1 leaves 0 active.
      std::erase(M.Open, S.Project);
      if (M.Active != S.Project) return;
      if (M.Open.empty())
        M.Deactivate();
      else
        M.Activate(M.Open.front());
      return;
    }
    case TStep::CloseGroup:
      M.Deactivate();
      M.Open.clear();
      M.GroupOpen = false;
      return;
    case TStep::SaveAs:
      M.Projects[static_cast<size_t>(S.Project)].File = S.Name;
      // From the first rename on, Applies refuses OpenGroup for the rest of the sequence.
      ++M.Renames;
      return;
    case TStep::Dialog:
      // Ok stores the settings and marks them as existing even when both lists are empty; cancel
      // leaves the model as it was.
      if (S.Ok) {
        M.Projects[static_cast<size_t>(M.Active)].Settings = S.Settings;
        M.Projects[static_cast<size_t>(M.Active)].Settings.Exists = true;
      }
      return;
    case TStep::Load:
      M.UserLoad(S.Name);
      return;
    case TStep::Unload:
      M.UserUnload(UpperCase(S.Name));
      return;
    case TStep::PathFront:
      std::erase_if(M.Base, [&S](const String& D) { return SameText(D, S.Name); });
      M.Base.insert(M.Base.begin(), S.Name);
      // The env line sets PATH as a whole from the folder and Base, so nothing in Front outlasts
      // it.
      M.Front.clear();
      return;
    case TStep::Uninstall:
      M.UserUnload(UpperCase(TWorld::AddinFile));
      return;
    case TStep::Install:
      M.UserLoad(TWorld::AddinFile);
      // A project may have been opened while the add-in was off; it is activated again so that its
      // settings take effect now.
      if (M.Active >= 0) M.Activate(M.Active);
      return;
  }
}

bool Applies(const TModel& M, const TEdit& E) {
  const auto Named = [&] {
    return std::any_of(M.Values.begin(), M.Values.end(),
                       [&](const TValue& V) { return SameText(V.Name, E.Value.Name); });
  };
  switch (E.Kind) {
    case TEdit::AddValue: {
      // A new value is refused if its name is there already, if another name leads to the same
      // file, or if a package with the same short name has a value. The fork's dclQ150.bpl
      // therefore cannot join the library's.
      const String Upper = M.Designates(E.Value.Name);
      return !Named() && !std::any_of(M.Values.begin(), M.Values.end(), [&](const TValue& V) {
        const TWorldPackage* P = M.Package(M.Designates(V.Name));
        const TWorldPackage* Q = M.Package(Upper);
        return M.Designates(V.Name) == Upper || (P && Q && SameText(P->Short, Q->Short));
      });
    }
    case TEdit::DeleteValue:
    case TEdit::SwitchOff:
      return Named();
    case TEdit::DamageRecord:
      return true;
  }
  return false;
}

void Apply(TModel& M, const TEdit& E) {
  switch (E.Kind) {
    case TEdit::AddValue:
      M.Values.push_back(E.Value);
      return;
    case TEdit::DeleteValue:
      std::erase_if(M.Values, [&](const TValue& V) { return SameText(V.Name, E.Value.Name); });
      return;
    case TEdit::SwitchOff:
      // At most one "_" is put in front: "Q Components" becomes "_Q Components" and stays so if
      // switched off again, and empty data becomes "_".
      for (TValue& V : M.Values)
        if (SameText(V.Name, E.Value.Name) && (V.Data.empty() || V.Data[0] != '_'))
          V.Data = "_" + V.Data;
      return;
    case TEdit::DamageRecord:
      // The model notes only that there is damage; which form it took appears in Describe alone.
      M.RecordDamaged = true;
      return;
  }
}

String Describe(const TEdit& E) {
  switch (E.Kind) {
    case TEdit::AddValue:
      return "Known Packages: value \"" + E.Value.Name + "\" = \"" + E.Value.Data + "\" added";
    case TEdit::DeleteValue:
      return "Known Packages: value \"" + E.Value.Name + "\" deleted";
    case TEdit::SwitchOff:
      return "Known Packages: value \"" + E.Value.Name + "\" switched off (\"_\" before its data)";
    case TEdit::DamageRecord:
      return "the add-in's record of unfinished work damaged (form " + std::to_string(E.Form) + ")";
  }
  return "";
}

}  // namespace Promises
