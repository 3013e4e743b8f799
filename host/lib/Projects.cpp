#include "Projects.h"

#include "FaultInjection.h"
#include "System.SysUtils.Strings.h"

TIDEModule::TIDEModule(TModuleHost* AHost, const String& AFileName)
    : FHost(AHost), FFileName(AFileName) {
  FNotifiers.Reset(AHost ? AHost->Options.FirstNotifierIndex : 0);
}

TIDEModule::~TIDEModule() = default;

int TIDEModule::AddNotifier(const DelphiInterface<IOTAModuleNotifier>& ANotifier) {
  if (!FHost) throw EIDECommandError("The module " + FFileName + " is closed.");
  if (!ANotifier) throw EArgumentException("A module notifier must not be nil.");
  if (FaultFailsAddNotifier(FFileName)) {
    FHost->Events.Trace(TTraceKind::NotifierAdd, FFileName,
                        IntToStr(RefusedRegistration) + " (injected fault: not registered)", false);
    return RefusedRegistration;
  }
  int Index = FNotifiers.Add(ANotifier, FHost->Calls.Current());
  FHost->Events.Trace(TTraceKind::NotifierAdd, FFileName, IntToStr(Index), true);
  return Index;
}

void TIDEModule::RemoveNotifier(int Index) {
  if (!FHost) return;
  TRegistrationTable<DelphiInterface<IOTAModuleNotifier>>::TEntry Entry;
  // A notifier's destructor often removes itself again while the IDE releases
  // it: the IDE ignores that, and so does the trace, which would otherwise
  // show a failure after every close.
  if (FNotifiers.WasRemoved(Index)) return;
  bool Found = FNotifiers.Take(Index, Entry);
  FHost->Events.Trace(TTraceKind::NotifierRemove, FFileName, IntToStr(Index), Found);
  if (Found)
    FHost->Calls.Release(TakeNotifier(Entry.Item), Entry.Module,
                         FHost->Options.ReleaseNotifiersLater);
}

void TIDEModule::Notify(const std::function<void(IOTAModuleNotifier&)>& Call) {
  if (!FHost) return;
  TModuleHost* Host = FHost;
  for (int Index : FNotifiers.Indexes()) {
    auto* Entry = FNotifiers.Find(Index);
    if (!Entry) continue;  // removed by a notifier called before it
    // No extra reference is taken: a notifier that removes itself is released
    // during its own call, as the IDE does it.
    IOTAModuleNotifier* Notifier = Entry->Item.get();
    Host->Calls.Call(Entry->Module, [&] { Call(*Notifier); });
  }
}

void TIDEModule::Destroy() {
  if (!FHost) return;
  // Keep this object alive while its notifiers run: one of them may drop the
  // last outside reference.
  DelphiInterface<IOTAModule> Self(this);
  Notify([](IOTAModuleNotifier& N) { N.Destroyed(); });
  TModuleHost* Host = FHost;
  auto Rest = FNotifiers.TakeAll();
  FHost = nullptr;
  for (auto& Entry : Rest) Host->Calls.Release(TakeNotifier(Entry.Item), Entry.Module, false);
}

int TProjectGroup::GetProjectCount() {
  return IsOpen() ? static_cast<int>(FProjects->Items().size()) : 0;
}

DelphiInterface<IOTAProject> TProjectGroup::GetProjects(int Index) {
  if (Index < 0 || Index >= GetProjectCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return DelphiInterface<IOTAProject>(FProjects->Items()[static_cast<size_t>(Index)].get());
}

DelphiInterface<IOTAProject> TProjectGroup::GetActiveProject() {
  if (!IsOpen() || !FProjects->Active()) return nullptr;
  return DelphiInterface<IOTAProject>(FProjects->Active());
}
