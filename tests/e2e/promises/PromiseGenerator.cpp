/*
 * Turns a seed into a sequence by playing it through a model while drawing it. Project settings
 * come first, then the installed values, then the sessions; a drawn step is kept only if the model
 * says it applies, and is applied at once so that the next draw sees its effect. The options
 * narrow the draws, by leaving packages out or by replacing one kind of entry or step with
 * another. All randomness comes from one engine in a fixed order, so adding, removing or moving a
 * draw changes what existing seeds produce.
 */
#include "PromiseGenerator.h"

#include <algorithm>
#include <random>

#include "System.SysUtils.h"

namespace Promises {

namespace {

class TGenerator {
 public:
  // W is kept by reference and must outlive the generator; the options are copied.
  TGenerator(const TWorld& W, unsigned Seed, const TGeneratorOptions& O)
      : W(W), O(O), Rng(Seed), M(W) {}

  TSequence Run() {
    TSequence S;
    // Settings and model projects are filled in step, so an index means the same project in both.
    // The size before the push is the number of the project being drawn.
    for (const TWorldProject& P : W.Projects()) {
      TSettings Settings;
      if (Chance(75)) Settings = RandomSettings(static_cast<int>(S.Settings.size()), P.File);
      S.Settings.push_back(Settings);
      M.Projects.push_back({P.File, Settings});
    }
    // What the user installed, with the add-in somewhere among it.
    for (const TWorldPackage* I : Installable()) {
      const TWorldPackage& P = *I;
      if (!Chance(40)) continue;
      const TValue V{RandomValueName(P), P.Description};
      TEdit E{TEdit::AddValue, V, 0};
      if (Applies(M, E)) Apply(M, E);
    }
    // The add-in can land at any position, both ends included: with three values, Pick(4) gives 0
    // to 3.
    M.Values.insert(M.Values.begin() + Pick(static_cast<int>(M.Values.size()) + 1),
                    TValue{TWorld::AddinFile, "Package Velmoran"});
    // Taken before any session is drawn, because the edits between sessions change the model's
    // values.
    S.Values = M.Values;

    const int Sessions = 1 + Pick(4);
    bool AfterKill = false;
    for (int I = 0; I < Sessions; ++I) {
      TSessionPlan Plan;
      if (I > 0) Plan.Before = RandomEdits(AfterKill);
      for (const TEdit& E : Plan.Before) Apply(M, E);
      M.Start();
      FAfterKill = AfterKill;
      const int Steps = Pick(14);
      // A refused draw is thrown away and does not count, so the loop needs the model to accept
      // some step sooner or later. FollowUp can overshoot the target: with 4 of 5 steps in place,
      // a dialog and two follow-ups make 7.
      while (static_cast<int>(Plan.Steps.size()) < Steps) {
        TStep Step = RandomStep();
        if (!Applies(M, Step)) continue;
        Apply(M, W, Step);
        Plan.Steps.push_back(Step);
        FollowUp(Plan);
      }
      // The model quits whether or not the session is killed. A kill shows only in KillAt and in
      // what may be drawn for the next session.
      M.Quit();
      AfterKill = Chance(40);
      // The range grows with the session: three steps give Pick(34), so a KillAt from 1 to 34.
      if (AfterKill) Plan.KillAt = 1 + Pick(10 + 8 * static_cast<int>(Plan.Steps.size()));
      S.Sessions.push_back(std::move(Plan));
    }
    return S;
  }

 private:
  // Gives 0 to Count - 1. Count must be at least 1, since the distribution needs its lower bound
  // not to exceed its upper one.
  int Pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(Rng); }
  bool Chance(int Percent) { return Pick(100) < Percent; }
  // Items must not be empty. The result refers into Items, so callers that pass a temporary list
  // of pointers dereference the pointer in the same expression.
  template <class T>
  const T& OneOf(const std::vector<T>& Items) {
    return Items[static_cast<size_t>(Pick(static_cast<int>(Items.size())))];
  }

  std::vector<const TWorldPackage*> Design() const {
    std::vector<const TWorldPackage*> Result;
    for (const TWorldPackage& P : W.Packages())
      if (!P.RunOnly && (O.EqualsInFolderNames || P.File.find('=') == String::npos) &&
          (O.ProjectFoldersOnPath || !StartsText("C:\\Work\\", P.File)))
        Result.push_back(&P);
    return Result;
  }
  // Whether the IDE can load P with the PATH it starts with.
  bool LoadsAtStart(const TWorldPackage& P) const {
    // Looks at direct requirements only, by short name: any package of that name in a start folder
    // will do. A package that requires nothing passes.
    for (const String& R : P.Requires) {
      bool Found = false;
      for (const TWorldPackage& Q : W.Packages())
        if (SameText(Q.Short, R))
          for (const String& D : W.StartPath()) Found = Found || SameText(Q.Dir(), D);
      if (!Found) return false;
    }
    return true;
  }
  // A file the model does not know is refused before the option is asked. With the option off, a
  // package that requires a design package is refused too.
  bool Uninstallable(const String& Upper) const {
    const TWorldPackage* P = M.Package(Upper);
    if (!P) return false;
    if (O.UninstallOfRequiring) return true;
    for (const String& R : P->Requires)
      for (const TWorldPackage& Q : W.Packages())
        if (SameText(Q.Short, R) && !Q.RunOnly) return false;
    return true;
  }
  // Whether Forbidden entry F designates a design package that a Required
  // entry's package needs.
  bool HitsRequirement(const TSettings& S, const TEntry& F, bool Itself = false) const {
    // With Itself set, the test is against the Required package's own short name instead of the
    // names it needs. Matching goes by short name, so another package sharing that name counts as
    // well. Entries that resolve to no package are passed over.
    for (const TEntry& R : S.Required) {
      const TWorldPackage* P = nullptr;
      for (const TWorldPackage& Q : W.Packages())
        if ((R.Kind == TEntry::File && Q.Upper() == R.Key) ||
            (R.Kind == TEntry::Short && SameText(Q.Short, R.Key)))
          P = &Q;
      if (!P) continue;
      std::vector<String> Needs = P->Requires;
      if (Itself) Needs = {P->Short};
      for (const String& Need : Needs)
        for (const TWorldPackage& Q : W.Packages()) {
          if (Q.RunOnly || !SameText(Q.Short, Need)) continue;
          const bool Hit = (F.Kind == TEntry::File && Q.Upper() == F.Key) ||
                           (F.Kind == TEntry::Short && SameText(Q.Short, F.Key)) ||
                           (F.Kind == TEntry::Prefix && StartsText(F.Key, Q.Short)) ||
                           (F.Kind == TEntry::Folder && SameText(Q.Dir(), F.Key));
          if (Hit) return true;
        }
    }
    return false;
  }
  // Whether installing Name needs a package listed only for the active project.
  bool NeedsProjectLoad(const String& Name) const {
    const TWorldPackage* P = W.FindFile(Name);
    if (!P) return false;
    // Listed but not in M.Idle is what marks a package as there for the project only.
    for (const String& R : P->Requires)
      for (const String& L : M.Listed)
        if (SameText(M.Package(L)->Short, R) &&
            std::find(M.Idle.begin(), M.Idle.end(), L) == M.Idle.end())
          return true;
    return false;
  }
  // Judged by the PATH of a fresh start plus the IDE's own folder, not by the model's live PATH.
  bool OnPath(const TWorldPackage& P) const {
    for (const String& D : W.StartPath())
      if (SameText(P.Dir(), D)) return true;
    return SameText(P.Dir(), W.BinDir());
  }
  // What a user installs: not the fork, which only its project loads (installed
  // beside the library, which of the two loads would depend on the key's order).
  std::vector<const TWorldPackage*> Installable() const {
    std::vector<const TWorldPackage*> Result = Design();
    std::erase_if(Result, [this](const TWorldPackage* P) {
      return StartsText("C:\\Work\\", P->File) || (!O.UnloadableInstalls && !LoadsAtStart(*P));
    });
    return Result;
  }

  // Changes ASCII letters only, so the bytes of multi-byte characters stay intact whatever the
  // locale.
  static String AsciiLower(String Text) {
    for (char& C : Text)
      if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    return Text;
  }
  static String AsciiUpper(String Text) {
    for (char& C : Text)
      if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return Text;
  }
  // Tells whether a real path contains macro syntax. Such a path cannot be written out as an
  // entry, where "$(" begins a macro as in $(LIBSUFFIX).
  static bool HasMacroText(const String& Text) { return Text.find("$(") != String::npos; }

  // A Known Packages name for P, in one of the forms the IDE and people write.
  String RandomValueName(const TWorldPackage& P) {
    const bool InBin = SameText(P.Dir(), W.BinDir());
    if (!O.ValueNamesUnlikeFiles) return P.File;
    // The macro forms fit only packages in the IDE's folder, where dcldb150.bpl can become
    // "$(BDSBIN)\dcldb150.bpl"; others get their plain or lower-case path instead. Case 2 changes
    // the case of the file name alone.
    switch (Pick(4)) {
      case 0:
        return InBin ? "$(BDS)\\bin\\" + P.Short : P.File;
      case 1:
        return InBin ? "$(BDSBIN)\\" + P.Short : AsciiLower(P.File);
      case 2:
        return ExtractFileDir(P.File) + "\\" + AsciiUpper(P.Short);
      default:
        return P.File;
    }
  }

  // Climbs one level for each backslash in the folder after the drive, plus one. From
  // C:\Work\A\A.dproj, "Work\A" has one backslash, so C:\Libs\X.bpl becomes "..\..\Libs\X.bpl".
  // Both paths must be on the same drive, and the project in a folder below its root.
  String Relative(const String& ProjectFile, const String& File) const {
    String Dir = ExtractFileDir(ProjectFile);
    String Up;
    for (char C : Dir.substr(3))
      if (C == '\\') Up += "..\\";
    return Up + "..\\" + File.substr(3);
  }

  // Pairs the text a project would hold with the kind and key the model is to resolve it to, so
  // the two must be changed together. An entry meant to match nothing has kind None and an empty
  // key.
  TEntry RequiredEntry(int Project, const String& ProjectFile) {
    const std::vector<const TWorldPackage*> D = Design();
    if (Chance(12)) {
      static const std::vector<String> Missing = {
          "C:\\Libs\\Nowhere\\dclNone150.bpl", "\\Bpl\\dclGhost150.bpl",
          "C:\\Libs\\$(NOPE)\\%ALSOUNDEF%\\dclGhost150.bpl"};
      return {OneOf(Missing), TEntry::None, ""};
    }
    // The fork beside project A, as that project names it.
    if (Project == 0 && Chance(50) && O.ProjectFoldersOnPath)
      return {"Pkg\\dclQ150.bpl", TEntry::File, UpperCase("C:\\Work\\Fork\\Pkg\\dclQ150.bpl")};
    const TWorldPackage& P = *OneOf(D);
    TEntry Bare{"+" + P.Short, TEntry::Short, UpperCase(P.Short)};
    // Where the options rule out a bare name, Bare becomes the full path, so the later returns of
    // Bare need no check of their own.
    if (!O.ProjectFoldersOnPath || (!O.BareRequiredOffPath && !OnPath(P)))
      Bare = {P.File, TEntry::File, P.Upper()};
    // Bare is usable here only with both options on; otherwise it may have just become the very
    // path that cannot be written out, and an entry that matches nothing takes its place.
    if (HasMacroText(P.File))
      return O.ProjectFoldersOnPath && O.BareRequiredOffPath
                 ? Bare
                 : TEntry{"C:\\Libs\\Nowhere\\dclNone150.bpl", TEntry::None, ""};
    // The IDE's own folder makes any name in it a bare one.
    if (SameText(P.Dir(), W.BinDir()))
      return {Chance(50) ? P.File : "$(BDSBIN)\\" + P.Short, TEntry::Short, UpperCase(P.Short)};
    switch (Pick(6)) {
      case 0:
        return {P.File, TEntry::File, P.Upper()};
      case 1:
        if (O.ValueNamesUnlikeFiles) return {AsciiLower(P.File), TEntry::File, P.Upper()};
        return {P.File, TEntry::File, P.Upper()};
      case 2: {
        String Text = P.File;
        // The last "150" is the one replaced, so one in a folder name stays: dclX150.bpl becomes
        // dclX%LIBSUFFIX%.bpl with its key unchanged. The path must contain "150", or replace
        // throws.
        const size_t At = Text.rfind("150");
        Text.replace(At, 3, Chance(50) ? "%LIBSUFFIX%" : "$(LIBSUFFIX)");
        return {Text, TEntry::File, P.Upper()};
      }
      case 3:
        return {Relative(ProjectFile, P.File), TEntry::File, P.Upper()};
      default:
        return Bare;
    }
  }

  TEntry ForbiddenEntry(int Project) {
    const std::vector<const TWorldPackage*> D = Design();
    switch (Pick(10)) {
      case 0:
        return {"C:\\Libs\\Nowhere\\dclNone150.bpl", TEntry::None, ""};
      // The key is the bare prefix, without the "+" and "*" of the text, since it is compared with
      // the start of short names.
      case 1: {
        static const std::vector<String> Prefixes = {"dclQ", "dcl", "dclC", "dclT"};
        const String Prefix = OneOf(Prefixes);
        return {"+" + Prefix + "*", TEntry::Prefix, Prefix};
      }
      case 2:
        return Chance(50) ? TEntry{"$(BDS)\\bin\\dcldb150.bpl", TEntry::Short, "DCLDB150.BPL"}
                          : TEntry{"$(BDSBIN)\\dclbde150.bpl", TEntry::Short, "DCLBDE150.BPL"};
      case 3:
        if (Project == 0 && O.ProjectFoldersOnPath)
          return {"Pkg\\dclQ150.bpl", TEntry::File, UpperCase("C:\\Work\\Fork\\Pkg\\dclQ150.bpl")};
        // For other projects, or with project folders switched off, this draw counts as an
        // ordinary one.
        [[fallthrough]];
      default: {
        const TWorldPackage& P = *OneOf(D);
        TEntry Bare{"+" + P.Short, TEntry::Short, UpperCase(P.Short)};
        // The text is a full path but the key is the short name, as RequiredEntry does for the
        // IDE's folder.
        if (SameText(P.Dir(), W.BinDir())) return {P.File, TEntry::Short, UpperCase(P.Short)};
        if (HasMacroText(P.File)) return Bare;
        switch (Pick(4)) {
          case 0:
            return {P.File, TEntry::File, P.Upper()};
          case 1:
            if (O.ValueNamesUnlikeFiles) return {AsciiLower(P.File), TEntry::File, P.Upper()};
            return {P.File, TEntry::File, P.Upper()};
          case 2:
            // The key keeps the folder's letter case, unlike the file keys; HitsRequirement
            // compares it without regard to case.
            return {P.Dir() + "\\*.bpl", TEntry::Folder, P.Dir()};
          default:
            return Bare;
        }
      }
    }
  }

  TSettings RandomSettings(int Project, const String& ProjectFile) {
    TSettings S;
    S.Exists = true;
    // Required entries must be complete before the filter below runs, because it tests each
    // Forbidden entry against all of them. There are up to three Required and, before filtering,
    // up to two Forbidden entries.
    for (int N = Pick(4); N > 0; --N) S.Required.push_back(RequiredEntry(Project, ProjectFile));
    for (int N = Pick(3); N > 0; --N) S.Forbidden.push_back(ForbiddenEntry(Project));
    // A package both forbidden and required stays; what becomes of the
    // packages that need it is promised nowhere, so no settings ask.
    std::erase_if(S.Forbidden, [&](const TEntry& F) {
      return HitsRequirement(S, F, true) || (!O.RequiredNeedsForbidden && HitsRequirement(S, F));
    });
    return S;
  }

  std::vector<TEdit> RandomEdits(bool AfterKill) {
    std::vector<TEdit> Edits;
    if (!Chance(AfterKill ? 70 : 25)) return Edits;
    if (AfterKill && O.DamagedRecords && Chance(20))
      Edits.push_back({TEdit::DamageRecord, {}, Pick(3)});
    // One or two tries, not one or two edits: a skipped or refused try is not repeated, so the
    // result can be empty. Kinds 0 and 1 add a value, 2 deletes one and 3 switches one off.
    for (int N = 1 + Pick(2); N > 0; --N) {
      TEdit E;
      const int Kind = Pick(O.SwitchedOffValues ? 4 : 3);
      if (Kind <= 1 && AfterKill && !O.ValuesAddedAfterKill) continue;
      if (Kind > 1 && AfterKill && !O.ValuesDeletedAfterKill) continue;
      // With no values left there is nothing to delete or switch off, so the try becomes an
      // addition.
      if (Kind <= 1 || M.Values.empty()) {
        const TWorldPackage& P = *OneOf(Installable());
        E = {TEdit::AddValue, {RandomValueName(P), P.Description}, 0};
      } else {
        E = {Kind == 2 ? TEdit::DeleteValue : TEdit::SwitchOff, OneOf(M.Values), 0};
        // The add-in is exempt from this test and has its own rule below.
        if (!Uninstallable(M.Designates(E.Value.Name)) &&
            !SameText(E.Value.Name, TWorld::AddinFile))
          continue;
        // Taking the add-in out between sessions is rare: the rest of the run
        // would have nothing to test.
        // Taken out after a kill, it could not repair what the kill left.
        if (SameText(E.Value.Name, TWorld::AddinFile) && (AfterKill || !Chance(10))) continue;
      }
      if (Applies(M, E)) {
        Apply(M, E);
        Edits.push_back(E);
      }
    }
    return Edits;
  }

  int RandomProject() { return Pick(static_cast<int>(M.Projects.size())); }

  // Only proposes a step. It may be pointless in the current state, or have an empty name when no
  // candidate was found; the caller must ask Applies before using it.
  TStep RandomStep() {
    TStep S;
    S.Project = RandomProject();
    // Half of the time an open project is preferred, since a draw from all projects would often
    // miss the open ones.
    if (!M.Open.empty() && Chance(50)) S.Project = OneOf(M.Open);
    switch (Pick(20)) {
      case 0:
      case 1:
      case 2:
        S.Kind = TStep::Open;
        break;
      case 3:
        S.Kind = TStep::OpenGroup;
        break;
      case 4:
      case 5:
        S.Kind = TStep::Add;
        break;
      case 6:
      case 7:
        S.Kind = TStep::Activate;
        break;
      case 8:
      case 9:
        S.Kind = Chance(85) ? TStep::Close : TStep::CloseGroup;
        break;
      case 10: {
        S.Kind = O.RenamedProjects ? TStep::SaveAs : TStep::Activate;
        const String Stem = ChangeFileExt(M.Projects[static_cast<size_t>(S.Project)].File, "");
        static const std::vector<String> Tails = {" copy ", ", v", "'s ", " \xC3\xBC"};
        // The tails put spaces, a comma, an apostrophe and a non-ASCII letter into file names.
        // With stem C:\Work\A\A, the first name can be "C:\Work\A\A copy 1.dproj".
        S.Name = Stem + OneOf(Tails) + std::to_string(++Names) + ".dproj";
        break;
      }
      case 11:
      case 12:
        S.Kind = TStep::Dialog;
        // Drawn for the active project rather than S.Project, because relative paths and the
        // fork's entry depend on which project holds them.
        if (M.Active >= 0)
          S.Settings = RandomSettings(M.Active, M.Projects[static_cast<size_t>(M.Active)].File);
        S.Ok = Chance(75);
        break;
      case 13:
      case 14:
      case 15:
        S.Kind = O.InstallsAfterKill || !FAfterKill ? TStep::Load : TStep::Open;
        S.Name = RandomLoadName();
        // Checked after the name is drawn, as the answer depends on the package; the leftover name
        // stays in the Open step.
        if (!O.InstallsOnProjectLoads && NeedsProjectLoad(S.Name)) S.Kind = TStep::Open;
        break;
      case 16:
      case 17: {
        S.Kind = TStep::Unload;
        // M.Listed includes what a project loaded, M.Idle does not.
        std::vector<String> Candidates = O.UninstallOfProjectLoads ? M.Listed : M.Idle;
        std::erase_if(Candidates, [this](const String& F) { return !Uninstallable(F); });
        if (!Candidates.empty()) S.Name = OneOf(Candidates);
        break;
      }
      case 18:
        S.Kind = TStep::PathFront;
        S.Name = Chance(70) ? "C:\\Components\\Tessera Reports\\Bpl" : "C:\\Libs\\A,B";
        break;
      default:
        S.Kind = M.AddinOn ? TStep::Uninstall : TStep::Install;
        if (S.Kind == TStep::Install && !M.Open.empty() && !O.InstallWhileProjectOpen)
          S.Kind = TStep::Uninstall;
        break;
    }
    return S;
  }

  String RandomLoadName() {
    const TWorldPackage& P = *OneOf(Installable());
    switch (Pick(3)) {
      case 0:
        if (O.ValueNamesUnlikeFiles) return AsciiLower(P.File);
        return P.File;
      default:
        return P.File;
    }
  }

  // What tends to follow what, among the sequences that lose data.
  void FollowUp(TSessionPlan& Plan) {
    // Last has already been applied, so M shows the state after it. The reference points into
    // Plan.Steps and must not be used once the loop at the end appends, since push_back may move
    // the steps.
    const TStep& Last = Plan.Steps.back();
    std::vector<TStep> Next;
    if (Last.Kind == TStep::Dialog && Last.Ok && Chance(60)) {
      // The user installs a package the dialog just named.
      for (const TEntry& E : Last.Settings.Required) {
        const TWorldPackage* P = E.Kind == TEntry::File ? M.Package(E.Key) : nullptr;
        const std::vector<const TWorldPackage*> I = Installable();
        // Compares addresses, so M.Package and Installable must hand out pointers to the same
        // package objects. Only the first Required file that passes is followed up.
        if (!P || std::find(I.begin(), I.end(), P) == I.end()) continue;
        Next.push_back({TStep::PathFront, -1, P->Dir(), {}, true});
        if (!O.InstallsOnProjectLoads && NeedsProjectLoad(P->File)) break;
        Next.push_back({TStep::Load, -1, P->File, {}, true});
        break;
      }
    }
    if (Last.Kind == TStep::SaveAs && Last.Project == M.Active && Chance(50))
      Next.push_back({TStep::Close, Last.Project, "", {}, true});
    for (const TStep& S : Next) {
      // Tested one by one, so each follow-up is judged with the earlier ones applied. With
      // InstallsAfterKill off, a session after a kill gets no follow-ups, closes included.
      if (!Applies(M, S) || (FAfterKill && !O.InstallsAfterKill)) continue;
      // Putting a folder on PATH only where the install needs it.
      if (S.Kind == TStep::PathFront) {
        // Tries the install on a copy of the list with the current PATH, so the model's own list
        // stays as it is; if the package loads already, the PATH step is dropped.
        std::vector<String> Copy = M.Listed;
        const TStep& Load = Next.back();
        if (M.Load(Copy, Load.Name, M.LivePath())) continue;
      }
      Apply(M, W, S);
      Plan.Steps.push_back(S);
    }
  }

  const TWorld& W;
  TGeneratorOptions O;
  std::mt19937 Rng;
  TModel M;
  // Counts refused save-as draws too, so numbers may be skipped but do not repeat within a
  // sequence.
  int Names = 0;
  // Set by Run before it draws a session's steps; RandomStep and FollowUp read it to hold back
  // installs.
  bool FAfterKill = false;
};

}  // namespace

// Each call builds a fresh generator, so no state carries over from one seed to the next.
TSequence Generate(const TWorld& W, unsigned Seed, const TGeneratorOptions& Options) {
  return TGenerator(W, Seed, Options).Run();
}

}  // namespace Promises
