// Calls from the IDE into module code. The IDE marks whose code runs, so that a
// module cannot unload itself from under its own feet, so that the trace can
// say which module made a call, and so that a notifier released "later" goes
// only once no module code is on the stack any more.
#include <algorithm>
#include <typeinfo>

#include "StandInState.h"

namespace {

class TCallGuard {
 public:
  TCallGuard(TStandInState& AState, TLoadedPackage* Module) : FState(AState) {
    FState.CallStack.push_back(Module);
  }
  ~TCallGuard() {
    FState.CallStack.pop_back();
    if (FState.CallStack.empty()) FState.FlushReleases();
  }
  TCallGuard(const TCallGuard&) = delete;
  TCallGuard& operator=(const TCallGuard&) = delete;

 private:
  TStandInState& FState;
};

}  // namespace

TLoadedPackage* TStandInState::CurrentModule() const {
  return CallStack.empty() ? nullptr : CallStack.back();
}

bool TStandInState::IsRunningCode(const TLoadedPackage* Package) const {
  return std::find(CallStack.begin(), CallStack.end(), Package) != CallStack.end();
}

void TStandInState::CallModule(TLoadedPackage* Module, const std::function<void()>& Fn) {
  TCallGuard Guard(*this, Module);
  try {
    Fn();
  } catch (const Exception& E) {
    ShowError(E.ClassName(), E.GetMessage());
  } catch (const std::exception& E) {
    ShowError("Exception", E.what());
  } catch (...) {
    ShowError("Exception", "unknown error");
  }
}

void TStandInState::ReleaseNotifier(DelphiInterface<IOTANotifier> Notifier, TLoadedPackage* Module,
                                    bool Later) {
  if (!Notifier) return;
  if (Later && !CallStack.empty()) {
    PendingReleases.push_back({std::move(Notifier), Module});
    return;
  }
  // The destructor is module code and may call back into the IDE.
  TCallGuard Guard(*this, Module);
  Notifier.Release();
}

void TStandInState::FlushReleases(TLoadedPackage* Module) {
  if (Flushing) return;
  Flushing = true;
  for (;;) {
    auto It =
        std::find_if(PendingReleases.begin(), PendingReleases.end(),
                     [Module](const TPendingRelease& P) { return !Module || P.Module == Module; });
    if (It == PendingReleases.end()) break;
    TPendingRelease P = std::move(*It);
    PendingReleases.erase(It);
    CallStack.push_back(P.Module);
    P.Notifier.Release();
    CallStack.pop_back();
  }
  Flushing = false;
}
