#pragma once
// The user's steps of a promise session and what each is meant to change: a
// step is what a person does in the IDE (one command, or a dialog worked from
// invoke to ok or cancel), and its lines are the script lines that do it,
// spelled from the model's state at that point (a project's name after its
// renames). Steps that make no sense in the state the model is in (closing a
// project that is not open, once a shrink took its opening away) are passed
// over, so that any subsequence of a sequence is a sequence.
#include <vector>

#include "PromiseModel.h"

namespace Promises {

struct TStep {
  enum TKind {
    Open,
    OpenGroup,
    Add,
    Activate,
    Close,
    CloseGroup,
    SaveAs,
    Dialog,     // Settings into the active project's dialog, then ok (Ok) or cancel
    Load,       // the user installs Name
    Unload,     // the user uninstalls the listed file Name
    PathFront,  // the user puts folder Name in front of PATH
    Uninstall,  // the add-in
    Install,
  };
  TKind Kind = Open;
  int Project = -1;
  String Name;  // SaveAs: the new file name
  TSettings Settings;
  bool Ok = true;
};

// Between sessions: what a person or an installer does to Known Packages (or
// to the add-in's own record of its unfinished work).
struct TEdit {
  enum TKind { AddValue, DeleteValue, SwitchOff, DamageRecord };
  TKind Kind = AddValue;
  TValue Value;  // AddValue: the value; DeleteValue, SwitchOff: its name
  int Form = 0;  // DamageRecord: which damage
};

struct TSessionPlan {
  std::vector<TEdit> Before;
  std::vector<TStep> Steps;
  int KillAt = 0;  // the call the IDE is killed at; 0: the session ends with quit
};

struct TSequence {
  std::vector<TValue> Values;       // Known Packages at the first start, in key order
  std::vector<TSettings> Settings;  // each project's settings at the first start
  std::vector<TSessionPlan> Sessions;
  size_t StepCount() const;
};

// Whether Step makes sense in M's state; if so its lines and its change to M.
bool Applies(const TModel& M, const TStep& Step);
std::vector<String> LinesOf(const TModel& M, const TWorld& W, const TStep& Step);
void Apply(TModel& M, const TWorld& W, const TStep& Step);
bool Applies(const TModel& M, const TEdit& Edit);
void Apply(TModel& M, const TEdit& Edit);
// One line for a person: what the edit does.
String Describe(const TEdit& Edit);

}  // namespace Promises
