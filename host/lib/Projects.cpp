#include "Projects.h"

#include "FaultInjection.h"
#include "StandInState.h"
#include "System.SysUtils.Strings.h"

TIDEModule::TIDEModule(TStandInState* AState, const String& AFileName)
    : FState(AState), FFileName(AFileName) {
  FNotifiers.Reset(AState ? AState->FirstIndex() : 0);
}

TIDEModule::~TIDEModule() = default;

int TIDEModule::AddNotifier(const DelphiInterface<IOTAModuleNotifier>& ANotifier) {
  if (!FState) throw EIDECommandError("The module " + FFileName + " is closed.");
  if (!ANotifier) throw EArgumentException("A module notifier must not be nil.");
  if (FaultFailsAddNotifier(FFileName)) {
    FState->AddTrace(TTraceKind::NotifierAdd, FFileName,
                     IntToStr(RefusedRegistration) + " (injected fault: not registered)", false);
    return RefusedRegistration;
  }
  int Index = FNotifiers.Add(ANotifier, FState->CurrentModule());
  FState->AddTrace(TTraceKind::NotifierAdd, FFileName, IntToStr(Index));
  return Index;
}

void TIDEModule::RemoveNotifier(int Index) {
  if (!FState) return;
  TRegistrationTable<DelphiInterface<IOTAModuleNotifier>>::TEntry Entry;
  // A notifier's destructor often removes itself again while the IDE releases
  // it: the IDE ignores that, and so does the trace, which would otherwise
  // show a failure after every close.
  if (FNotifiers.WasRemoved(Index)) return;
  bool Found = FNotifiers.Take(Index, Entry);
  FState->AddTrace(TTraceKind::NotifierRemove, FFileName, IntToStr(Index), Found);
  if (Found)
    FState->ReleaseNotifier(TakeNotifier(Entry.Item), Entry.Module,
                            FState->Options().ReleaseNotifiersLater);
}

void TIDEModule::Notify(const std::function<void(IOTAModuleNotifier&)>& Call) {
  if (!FState) return;
  TStandInState* State = FState;
  for (int Index : FNotifiers.Indexes()) {
    auto* Entry = FNotifiers.Find(Index);
    if (!Entry) continue;  // removed by a notifier called before it
    // No extra reference is taken: a notifier that removes itself is released
    // during its own call, as the IDE does it.
    IOTAModuleNotifier* Notifier = Entry->Item.get();
    State->CallModule(Entry->Module, [&] { Call(*Notifier); });
  }
}

void TIDEModule::Destroy() {
  if (!FState) return;
  // Keep this object alive while its notifiers run: one of them may drop the
  // last outside reference.
  DelphiInterface<IOTAModule> Self(this);
  Notify([](IOTAModuleNotifier& N) { N.Destroyed(); });
  TStandInState* State = FState;
  auto Rest = FNotifiers.TakeAll();
  FState = nullptr;
  for (auto& Entry : Rest) State->ReleaseNotifier(TakeNotifier(Entry.Item), Entry.Module, false);
}

int TProjectGroup::GetProjectCount() {
  TStandInState* S = State();
  return S ? static_cast<int>(S->Projects.Items().size()) : 0;
}

DelphiInterface<IOTAProject> TProjectGroup::GetProjects(int Index) {
  TStandInState* S = State();
  if (!S || Index < 0 || Index >= static_cast<int>(S->Projects.Items().size()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return DelphiInterface<IOTAProject>(S->Projects.Items()[static_cast<size_t>(Index)].get());
}

DelphiInterface<IOTAProject> TProjectGroup::GetActiveProject() {
  TStandInState* S = State();
  if (!S || !S->Projects.Active()) return nullptr;
  return DelphiInterface<IOTAProject>(S->Projects.Active());
}
