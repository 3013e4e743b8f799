#include "PromiseRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <sstream>

#include "FaultSettings.h"
#include "LineReader.h"
#include "MachineBuilder.h"
#include "PromiseChecks.h"
#include "RegistryStore.h"
#include "Session.h"
#include "StandInIDE.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.HostPaths.h"
#include "System.SysUtils.h"
#include "System.Win.Registry.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace Promises {

namespace {

const char* const KnownKey = "Software\\Embarcadero\\BDS\\18.0\\Known Packages";
const char* const RecordKey = "Software\\Embarcadero\\BDS\\18.0\\PackageVelmoran";
const char* const RecordValue = "Pending write-back";

// The lines of one session, handed out as the session asks for them; between
// two commands the model takes the step just done and the promises are checked.
class TStepReader : public TLineReader {
 public:
  explicit TStepReader(std::function<std::vector<String>()> Boundary)
      : FBoundary(std::move(Boundary)) {}
  bool ReadLine(const String& Prompt, String& Line) override {
    if (FPending.empty()) {
      // The boundary may run only between two commands, when the IDE has finished a step. If a
      // command asks for more input than its step supplied, input ends here instead, and M is not
      // moved on too early.
      if (Prompt != TSession::CommandPrompt || FDone) return false;
      const std::vector<String> Lines = FBoundary();
      FPending.assign(Lines.begin(), Lines.end());
      if (FPending.empty()) return false;
    }
    Line = FPending.front();
    FPending.pop_front();
    // After quit the boundary is not called again, so M does not take another step while the
    // session closes.
    if (Line == "quit") FDone = true;
    return true;
  }
  bool IsInteractive() const override { return false; }

 private:
  std::function<std::vector<String>()> FBoundary;
  std::deque<String> FPending;
  bool FDone = false;
};

// Reports to the parent are read line by line, so a failure text of several lines must travel as
// one. A backslash is doubled to keep it apart from the mark for a line break, and Unescaped turns
// both back.
String Escaped(const String& Text) {
  String Out;
  for (char C : Text) Out += C == '\n' ? String("\\n") : C == '\\' ? String("\\\\") : String(1, C);
  return Out;
}

String Unescaped(const String& Text) {
  String Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (Text[I] == '\\' && I + 1 < Text.size()) {
      ++I;
      Out += Text[I] == 'n' ? '\n' : Text[I];
    } else {
      Out += Text[I];
    }
  }
  return Out;
}

class TRun {
 public:
  TRun(const TWorld& W, const TSequence& S, const TRunOptions& O) : W(W), S(S), O(O), M(W) {}

  TOutcome Go() {
    std::error_code Ignored;
    fs::remove_all(PathFromUtf8(O.Root), Ignored);
    {
      TMachineBuilder Builder(O.Root);
      W.Build(Builder, O.AddinModule);
      for (const TValue& V : S.Values) Builder.AddKnownPackage(V.Name, V.Data);
      for (size_t I = 0; I < W.Projects().size(); ++I) {
        M.Projects.push_back({W.Projects()[I].File, S.Settings[I]});
        if (S.Settings[I].Exists)
          Builder.WriteFile(ChangeFileExt(W.Projects()[I].File, ".velmrn"),
                            S.Settings[I].FileText());
      }
    }
    M.Values = S.Values;
    FReplay += "  # Known Packages at the first start:";
    for (const TValue& V : S.Values) FReplay += " \"" + V.Name + "\"=\"" + V.Data + "\"";
    FReplay += "\n";
    for (size_t I = 0; I < W.Projects().size(); ++I) {
      if (!S.Settings[I].Exists) continue;
      String Line = "  # " + W.Projects()[I].File + " requires [";
      for (const TEntry& E : S.Settings[I].Required) Line += " " + E.Text;
      Line += " ], forbids [";
      for (const TEntry& E : S.Settings[I].Forbidden) Line += " " + E.Text;
      FReplay += Line + " ]\n";
    }
    if (!O.ReplayDir.empty()) {
      // The copy is taken before the first session, so the replay begins with the machine as built
      // and not as the failure left it.
      fs::remove_all(PathFromUtf8(O.ReplayDir), Ignored);
      fs::create_directories(PathFromUtf8(O.ReplayDir));
      fs::copy(PathFromUtf8(O.Root), PathFromUtf8(O.ReplayDir + "/machine"),
               fs::copy_options::recursive);
      FRunScript =
          "#!/bin/sh\n# Replays a failing promise sequence on a fresh copy of its machine:\n"
          "#   sh run.sh DIR   (velmoran-ide on PATH, or VELMORAN_IDE=its file)\n"
          "R=$(dirname \"$0\"); IDE=${VELMORAN_IDE:-velmoran-ide}\n"
          "rm -rf \"$1\" && cp -r \"$R/machine\" \"$1\" || exit 2\n";
    }
    // Only the last session's result matters here: a kill earlier in the sequence is followed by
    // another start in any case.
    bool LastKilled = false;
    for (size_t I = 0; I < S.Sessions.size() && FFailure.empty(); ++I) {
      LastKilled = Session(I, S.Sessions[I]);
    }
    // What a kill left is only seen at the next start.
    if (LastKilled && FFailure.empty()) Session(S.Sessions.size(), TSessionPlan{});
    FinishReplay();
    return {FFailure, FReplay};
  }

 private:
  // The first failure wins and later ones are dropped. The first character of the text says which
  // promise broke, and O.Skip lists the characters to ignore: with Skip "bc", a text beginning
  // with b is passed over. Callers must therefore test FFailure afterwards and not assume that it
  // is set.
  void Fail(const String& What) {
    if (FFailure.empty() && O.Skip.find(What[0]) == String::npos) FFailure = What;
  }

  void Check(const String& When, TStandInIDE& IDE, bool AtRest) {
    const TKnown Key = IDE.KnownPackages();
    const String Known = AtRest ? CheckKnownAtRest(M, Key) : CheckKnownWhileRunning(M, Key);
    for (const String& Wrong :
         {Known, CheckListed(M, IDE.Packages()), CheckPath(M, GetEnvironmentVariable("PATH"))}) {
      if (!Wrong.empty()) {
        Fail(Wrong + "\n    (" + When + ")");
        // A skipped complaint leaves FFailure empty, so the remaining comparisons still get their
        // turn.
        if (!FFailure.empty()) return;
      }
    }
  }

  // After a start whose record was damaged: what the repair could not prove to
  // be the add-in's own stays installed, as far as anyone can tell; the user's
  // own values must be whole all the same.
  void AdoptLeftovers(TStandInIDE& IDE) {
    M.RecordDamaged = false;
    const TKnown Key = IDE.KnownPackages();
    for (const TValue& V : M.Values) {
      // Each value is checked in a model that holds it alone, and only complaints starting with
      // 'a' count. Other complaints do not stop the start, since the key may hold values M has yet
      // to adopt.
      TModel Only = M;
      Only.Values = {V};
      const String Wrong = CheckKnownAtRest(Only, Key);
      if (!Wrong.empty() && Wrong[0] == 'a') return Fail(Wrong + "\n    (after the start)");
    }
    for (const auto& Value : Key) {
      const bool Known = std::any_of(M.Values.begin(), M.Values.end(),
                                     [&](const TValue& V) { return V.Name == Value.first; });
      if (!Known) M.Values.push_back({Value.first, Value.second});
    }
    // The adopted values change what start-up loads, so Listed and Idle are worked out again
    // before the IDE is compared with them.
    M.Start();
  }

  // The between-session edits, as regedit makes them: to the hive the next
  // start would read, written whole.
  void Edit(size_t Number, const std::vector<TEdit>& Edits) {
    // With nothing to edit, the hive and its log stay exactly as the last session left them.
    if (Edits.empty()) return;
    std::vector<Registry::TKey> Keys = ReadSavedRegistry(O.Root);
    const auto InKey = [&Keys](const String& Name) {
      for (const Registry::TKey& K : Keys)
        if (SameText(K.Path, KnownKey))
          for (const Registry::TValue& V : K.Values)
            if (SameText(V.Name, Name)) return true;
      return false;
    };
    for (const TEdit& E : Edits) {
      // Asked anew for each edit, because Apply below has already moved M past the earlier ones.
      if (!Applies(M, E)) continue;
      // A value a killed session's unloads took away is not there to delete.
      if ((E.Kind == TEdit::DeleteValue || E.Kind == TEdit::SwitchOff) && !InKey(E.Value.Name))
        continue;
      // Nor is a second value added for a file one already names.
      if (E.Kind == TEdit::AddValue && NamedInKey(Keys, M.Designates(E.Value.Name))) continue;
      Apply(M, E);
      FReplay += "  # before session " + std::to_string(Number + 1) + ": " + Describe(E) + "\n";
      if (E.Kind == TEdit::DamageRecord) {
        // The damage touches the add-in's record and not the Known Packages key, so the loop over
        // that key is passed by.
        Damage(Keys, E.Form);
        continue;
      }
      for (Registry::TKey& K : Keys) {
        if (!SameText(K.Path, KnownKey)) continue;
        if (E.Kind == TEdit::AddValue) {
          K.Values.push_back({E.Value.Name, E.Value.Data, true, ""});
        } else if (E.Kind == TEdit::DeleteValue) {
          std::erase_if(K.Values,
                        [&](const Registry::TValue& V) { return SameText(V.Name, E.Value.Name); });
        } else {
          // Data that already begins with an underscore is left alone, so none gets two: "Tools"
          // becomes "_Tools" and empty data becomes "_".
          for (Registry::TValue& V : K.Values)
            if (SameText(V.Name, E.Value.Name) && (V.Data.empty() || V.Data[0] != '_'))
              V.Data = "_" + V.Data;
        }
      }
    }
    const TBytes Bytes = Registry::FormatRegFile(Keys);
    WriteHostBytes(O.Root + "/HKCU.reg", Bytes);
    std::error_code Ignored;
    // HKCU.reg now holds the whole state, so the log beside it goes; the replay script removes it
    // likewise after copying the hive.
    fs::remove(PathFromUtf8(O.Root + "/HKCU.reg.log"), Ignored);
    if (!O.ReplayDir.empty()) {
      const String Name = "HKCU-" + std::to_string(Number + 1) + ".reg";
      WriteHostBytes(O.ReplayDir + "/" + Name, Bytes);
      FRunScript += "cp \"$R/" + Name + "\" \"$1/HKCU.reg\" && rm -f \"$1/HKCU.reg.log\"\n";
    }
  }

  // An empty Upper, from a name that designates no file, matches nothing, so such a value is not
  // taken for a duplicate.
  bool NamedInKey(const std::vector<Registry::TKey>& Keys, const String& Upper) const {
    for (const Registry::TKey& K : Keys)
      if (SameText(K.Path, KnownKey))
        for (const Registry::TValue& V : K.Values)
          if (!Upper.empty() && M.Designates(V.Name) == Upper) return true;
    return false;
  }

  static void Damage(std::vector<Registry::TKey>& Keys, int Form) {
    Registry::TKey* Record = nullptr;
    for (Registry::TKey& K : Keys)
      if (SameText(K.Path, RecordKey)) Record = &K;
    if (!Record) {
      // Record is taken from the vector after the push, which may move the keys to new storage.
      Keys.push_back({RecordKey, {}});
      Record = &Keys.back();
    }
    Registry::TValue* Value = nullptr;
    for (Registry::TValue& V : Record->Values)
      if (V.Name == RecordValue) Value = &V;
    // Used as it stands when there is no value yet, when Form is 0, or when the text lacks the
    // marks the other forms look for.
    String Damaged = "\"PackageVelmoran 2\",known|0|,end";
    if (Value && Form > 0) {
      String Text = Value->Data;
      if (Form == 1) {
        // The last line cut off.
        const size_t Comma = Text.rfind(',');
        // For example, "x,known|2|,end" becomes "x,known|2|".
        if (Comma != String::npos) Damaged = Text.substr(0, Comma);
      } else {
        // The count of values before the loads lost.
        const size_t Known = Text.find("known|");
        if (Known != String::npos) {
          const size_t Bar = Text.find('|', Known + 6);
          // The 6 is the length of "known|". In "x,known|3|a" the mark is at 2, so the first 8
          // characters are kept, a 0 follows and the rest resumes at the bar: "x,known|0|a".
          if (Bar != String::npos) Damaged = Text.substr(0, Known + 6) + "0" + Text.substr(Bar);
        }
      }
    }
    if (Value)
      Value->Data = Damaged;
    else
      Record->Values.push_back({RecordValue, Damaged, true, ""});
  }

  // One session; true when it was killed.
  bool Session(size_t Number, const TSessionPlan& Plan) {
    Edit(Number, Plan.Before);
    if (!FFailure.empty()) return false;
    FReplay += "  # session " + std::to_string(Number + 1) +
               (Plan.KillAt ? ", killed at call " + std::to_string(Plan.KillAt) : String()) +
               ": velmoran-ide --root DIR --script session-" + std::to_string(Number + 1) +
               ".txt\n";
    // Taken after the edits and before the start, the point from which the finished steps of a
    // killed session are gone through again.
    const TModel Before = M;
    if (Plan.KillAt == 0) {
      RunInProcess(Plan, -1);
      Script(Number, Plan, false);
      return false;
    }
    SetFaults(O.Root, {"KillAtCall=" + std::to_string(Plan.KillAt)});
    if (!O.ReplayDir.empty()) {
      const String Name = "ide-kill-" + std::to_string(Number + 1) + ".ini";
      fs::copy_file(PathFromUtf8(O.Root + "/ide.ini"), PathFromUtf8(O.ReplayDir + "/" + Name));
      FRunScript += "cp \"$R/" + Name + "\" \"$1/ide.ini\"\n";
    }
    int Pipe[2];
    if (pipe(Pipe) != 0) {
      Fail("session: no pipe for the killed session");
      return false;
    }
    // Output still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    const pid_t Child = fork();
    if (Child == 0) {
      close(Pipe[0]);
      RunInProcess(Plan, Pipe[1]);
      // Sent only if the kill did not come, which is how the parent tells a session that ran to
      // its end. _exit then leaves without the exit handlers and buffers inherited from the
      // parent.
      Report(Pipe[1], "ended");
      _exit(0);
    }
    // While the parent holds a write end open, read would not see the end of the pipe and the loop
    // below would hang after the child is gone.
    close(Pipe[1]);
    String Reports;
    char Buffer[4096];
    // The pipe is emptied before waitpid; a child blocked on a full pipe would otherwise never
    // end.
    for (ssize_t N; (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
      Reports.append(Buffer, static_cast<size_t>(N));
    close(Pipe[0]);
    int Status = 0;
    waitpid(Child, &Status, 0);
    // The kill is for this session only, so later starts must run without it.
    SetFaults(O.Root, {});
    if (!O.ReplayDir.empty()) FRunScript += "cp \"$R/machine/ide.ini\" \"$1/ide.ini\"\n";

    // The model takes the steps the copy finished.
    long Done = -1;
    bool Started = false;
    bool Ended = false;
    std::istringstream Lines(Reports);
    for (std::string Line; std::getline(Lines, Line);) {
      if (Line == "started") Started = true;
      if (Line == "ended") Ended = true;
      if (Line.rfind("done ", 0) == 0) Done = std::stol(Line.substr(5));
      if (Line.rfind("fail ", 0) == 0) Fail(Unescaped(Line.substr(5)));
    }
    // The forked process moved its own copy of M, which is gone. The parent repeats the start and
    // then each step reported as done.
    M = Before;
    M.Start();
    size_t Next = 0;
    // Done is the index of the last finished step, or -1 for none: with Done at 2, steps 0, 1 and
    // 2 are gone through and Next stops at 3.
    for (; static_cast<long>(Next) <= Done && Next < Plan.Steps.size(); ++Next) {
      const TStep& Step = Plan.Steps[Next];
      if (!Applies(M, Step)) continue;
      // The lines are made before Apply, as in the live session, so they are worded for the state
      // the step was given in.
      FLines.push_back(LinesOf(M, W, Step));
      Apply(M, W, Step);
    }
    if (Ended) {
      // The session made fewer calls than KillAt and quit by itself, so it is checked and recorded
      // like an ordinary one, and no extra start is owed.
      M.Quit();
      const String Wrong = CheckKnownAtRest(M, SavedKnownPackages(O.Root));
      if (!Wrong.empty())
        Fail(Wrong + "\n    (after the quit of session " + std::to_string(Number + 1) + ")");
      Script(Number, Plan, false);
      return false;
    }
    // Death by a signal counts as the kill, and so does exit status 137, which is 128 plus signal
    // 9 as shells report it.
    if (!WIFSIGNALED(Status) && !(WIFEXITED(Status) && WEXITSTATUS(Status) == 128 + 9))
      Fail("session: the killed session's process ended with status " + std::to_string(Status));
    // The step the kill came in, if any: what it did may be on disk or not.
    while (Next < Plan.Steps.size() && !Applies(M, Plan.Steps[Next])) ++Next;
    // Without "started" the kill came during start-up, when no step had been handed out.
    if (Started && Next < Plan.Steps.size()) {
      FLines.push_back(LinesOf(M, W, Plan.Steps[Next]));
      InFlight(Plan.Steps[Next]);
    }
    M.Quit();
    Script(Number, Plan, true);
    return true;
  }

  // A step the kill cut short: the model takes what the disk shows of it, or
  // the user finishes it (the dialog's settings saved again, the rename made).
  void InFlight(const TStep& Step) {
    const TKnown Saved = SavedKnownPackages(O.Root);
    const auto SavedDesignates = [&](const String& Upper) -> const std::pair<String, String>* {
      for (const auto& V : Saved)
        if (M.Designates(V.first) == Upper) return &V;
      return nullptr;
    };
    switch (Step.Kind) {
      case TStep::Load:
      case TStep::Install: {
        // Loaded into a copy because only Values matter here: the session is over, and the next
        // Start builds Listed afresh from them.
        std::vector<String> Copy = M.Listed;
        const String Name = Step.Kind == TStep::Load ? Step.Name : TWorld::AddinFile;
        const auto Loaded = M.Load(Copy, Name, M.LivePath());
        if (!Loaded) return;
        for (const TModel::TLoaded& L : *Loaded) {
          const bool Known = std::any_of(M.Values.begin(), M.Values.end(), [&](const TValue& V) {
            return M.Designates(V.Name) == L.Upper;
          });
          // The value is adopted with the name and data found on disk. If it did not get there, M
          // stays without it, as if the install had not happened.
          if (const auto* V = SavedDesignates(L.Upper); V && !Known)
            M.Values.push_back({V->first, V->second});
        }
        return;
      }
      case TStep::Unload:
      case TStep::Uninstall: {
        const String Upper =
            Step.Kind == TStep::Unload ? UpperCase(Step.Name) : UpperCase(TWorld::AddinFile);
        // A value still on disk means the removal was not saved, so M keeps it.
        if (!SavedDesignates(Upper))
          std::erase_if(M.Values, [&](const TValue& V) { return M.Designates(V.Name) == Upper; });
        return;
      }
      case TStep::Dialog:
      case TStep::SaveAs:
        return FinishByHand(Step);
      default:
        return;
    }
  }

  void FinishByHand(const TStep& Step) {
    // Turns a path such as C:\Work\a.txt into drive_c/Work/a.txt under the root. The first three
    // characters are dropped, so the path must be a full one with drive and backslash.
    const auto Host = [this](const String& Windows) {
      return O.Root + "/drive_c/" + StringReplace(Windows.substr(3), "\\", "/", rfReplaceAll);
    };
    String Written;
    if (Step.Kind == TStep::Dialog) {
      // A cancelled dialog saves nothing, so there is nothing to finish.
      if (!Step.Ok) return;
      const TProjectState& P = M.Projects[static_cast<size_t>(M.Active)];
      TSettings New = Step.Settings;
      New.Exists = true;
      Written = ChangeFileExt(P.File, ".velmrn");
      WriteHostFile(Host(Written), New.FileText());
    } else {
      const TProjectState& P = M.Projects[static_cast<size_t>(Step.Project)];
      std::error_code Ignored;
      // Each half of the rename is done only if the disk shows it missing. A project file already
      // written is kept, and settings no longer under the old name are taken as moved.
      if (!fs::exists(PathFromUtf8(Host(Step.Name)), Ignored))
        WriteHostFile(Host(Step.Name), ReadHostFile(Host(P.File)));
      const String Old = ChangeFileExt(P.File, ".velmrn");
      Written = ChangeFileExt(Step.Name, ".velmrn");
      if (fs::exists(PathFromUtf8(Host(Old)), Ignored)) {
        WriteHostFile(Host(Written), ReadHostFile(Host(Old)));
        fs::remove(PathFromUtf8(Host(Old)), Ignored);
      }
    }
    // Apply comes after the file work, which needs the project's name from before the step.
    Apply(M, W, Step);
    FReplay += "  # the step the kill cut short, finished by hand: " + Written + " written\n";
    if (!O.ReplayDir.empty())
      FRunScript +=
          "# (the step the kill cut short is finished by hand in the next start's "
          "files; see the test's report)\n";
  }

  void Report(int Fd, const String& Line) {
    const String Text = Line + "\n";
    // A child that cannot report leaves with status 3, which the parent does not accept as a kill
    // and turns into a failure.
    if (write(Fd, Text.data(), Text.size()) < 0) _exit(3);
  }

  // The session in this process (Fd < 0) or in the forked copy, which reports.
  void RunInProcess(const TSessionPlan& Plan, int Fd) {
    TStandInIDE IDE(O.Root);
    size_t Next = 0;
    const TStep* Current = nullptr;
    bool Started = false;
    const auto Boundary = [&]() -> std::vector<String> {
      if (!Started) {
        Started = true;
        // The first command prompt means the IDE is up, so M makes its own start now and the two
        // can be compared.
        M.Start();
        if (Fd >= 0) Report(Fd, "started");
        if (M.RecordDamaged) AdoptLeftovers(IDE);
        Check("after the start", IDE, true);
      } else if (Current) {
        Apply(M, W, *Current);
        // Next moved on when the step was handed out, hence the minus one. The report goes out
        // before the check, so the parent counts the step even if the check fails.
        if (Fd >= 0) Report(Fd, "done " + std::to_string(Next - 1));
        Check("after: " + FLines.back().front(), IDE, false);
        Current = nullptr;
      }
      // A failure ends the session by way of quit, so that it closes normally. FReported keeps the
      // text from being sent twice.
      if (!FFailure.empty()) {
        if (Fd >= 0 && !FReported) Report(Fd, "fail " + Escaped(FFailure));
        FReported = true;
        return {"quit"};
      }
      while (Next < Plan.Steps.size() && !Applies(M, Plan.Steps[Next])) {
        // Steps that do not apply are reported too, so Done stays an index into Plan.Steps: if
        // step 1 is passed over, "done 1" goes out before step 2 is given.
        if (Fd >= 0) Report(Fd, "done " + std::to_string(Next));
        ++Next;
      }
      if (Next == Plan.Steps.size()) return {"quit"};
      Current = &Plan.Steps[Next++];
      FLines.push_back(LinesOf(M, W, *Current));
      return FLines.back();
    };
    TStepReader Reader(Boundary);
    // A stream without a buffer discards what the session prints; errors are kept in Err for the
    // failure text.
    std::ostream Null(nullptr);
    std::ostringstream Err;
    TSessionOptions Options;
    Options.Quiet = true;
    Options.InputName = "promise session";
    int Status = 0;
    {
      TSession Session(IDE, Reader, Null, Err, Options);
      Status = Session.Run();
    }
    // The child stops here: the parent has its own M and makes the check after the quit itself.
    if (Fd >= 0) {
      if (Status != 0 && FFailure.empty())
        Report(Fd, "fail " + Escaped("session: the script stopped: " + Err.str()));
      return;
    }
    if (!FFailure.empty()) return;
    if (Status != 0) return Fail("session: the script stopped: " + Err.str());
    M.Quit();
    // Read from the saved files, not from the IDE object, since the next session starts from what
    // is on disk.
    const String Wrong = CheckKnownAtRest(M, SavedKnownPackages(O.Root));
    if (!Wrong.empty()) Fail(Wrong + "\n    (after quit)");
  }

  void Script(size_t Number, const TSessionPlan&, bool Killed) {
    String Text;
    for (const std::vector<String>& Step : FLines)
      for (const String& Line : Step) Text += Line + "\n";
    Text += "quit\n";
    // Emptied for the next session, whose script must hold its own lines only.
    FLines.clear();
    for (std::istringstream In(Text); !In.eof();) {
      std::string Line;
      // Empty lines are left out of the report, but they stay in the script file, where a command
      // may be waiting for them.
      if (!std::getline(In, Line) || Line.empty()) continue;
      FReplay += "    " + Line + "\n";
    }
    if (Killed) FReplay += "    # (killed before its end)\n";
    if (!O.ReplayDir.empty()) {
      const String Name = "session-" + std::to_string(Number + 1) + ".txt";
      WriteHostFile(O.ReplayDir + "/" + Name, Text);
      FRunScript += "\"$IDE\" --root \"$1\" --script \"$R/" + Name + "\"\n";
    }
  }

  void FinishReplay() {
    if (O.ReplayDir.empty()) return;
    WriteHostFile(O.ReplayDir + "/run.sh", FRunScript);
    FReplay += "  (files in " + O.ReplayDir + "; sh " + O.ReplayDir + "/run.sh DIR runs them)\n";
  }

  // W and S are references and must outlive the run; RunSequence uses the object within a single
  // call, so its arguments do.
  const TWorld& W;
  const TSequence& S;
  TRunOptions O;
  TModel M;
  String FFailure;
  bool FReported = false;
  // One entry for each step handed out in the current session; Check takes the first line of the
  // last entry to say where it was, so a step needs at least one line.
  std::vector<std::vector<String>> FLines;
  String FReplay;
  String FRunScript;
};

}  // namespace

TOutcome RunSequence(const TWorld& W, const TSequence& Sequence, const TRunOptions& Options) {
  return TRun(W, Sequence, Options).Go();
}

}  // namespace Promises
