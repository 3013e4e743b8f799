/*
 * Runs module code with its module on a call stack, shows the errors that escape it, and holds
 * back notifier releases until that stack is empty. Call and Release push through TCallGuard,
 * whose destructor starts Flush when the outermost call ends.
 */
#include "ModuleCalls.h"

#include <algorithm>

// Pops in the destructor, so the stack stays balanced however the call ends.
class TCallGuard {
 public:
  TCallGuard(TModuleCalls& ACalls, TLoadedPackage* Module) : FCalls(ACalls) {
    FCalls.FCallStack.push_back(Module);
  }
  ~TCallGuard() {
    FCalls.FCallStack.pop_back();
    if (FCalls.FCallStack.empty()) FCalls.Flush();
  }
  TCallGuard(const TCallGuard&) = delete;
  TCallGuard& operator=(const TCallGuard&) = delete;

 private:
  TModuleCalls& FCalls;
};

bool TModuleCalls::IsRunning(const TLoadedPackage* Package) const {
  return std::find(FCallStack.begin(), FCallStack.end(), Package) != FCallStack.end();
}

void TModuleCalls::Call(TLoadedPackage* Module, const std::function<void()>& Fn) {
  // Declared outside the try block, so the module still counts as running while its error is
  // shown.
  TCallGuard Guard(*this, Module);
  try {
    Fn();
  } catch (const Exception& E) {
    FShowError(E.ClassName(), E.GetMessage());
  } catch (const std::exception& E) {
    FShowError("Exception", E.what());
  } catch (...) {
    FShowError("Exception", "unknown error");
  }
}

void TModuleCalls::Release(DelphiInterface<IOTANotifier> Notifier, TLoadedPackage* Module,
                           bool Later) {
  if (!Notifier) return;
  if (Later && !FCallStack.empty()) {
    FPendingReleases.push_back({std::move(Notifier), Module});
    return;
  }
  // The destructor is module code and may call back into the IDE.
  TCallGuard Guard(*this, Module);
  Notifier.Release();
}

void TModuleCalls::Flush(TLoadedPackage* Module) {
  if (FFlushing) return;
  FFlushing = true;
  for (;;) {
    // Searches from the start each time, because a release may run module code that adds further
    // entries and invalidates iterators. The entry is taken out of the list before its release for
    // the same reason.
    auto It =
        std::find_if(FPendingReleases.begin(), FPendingReleases.end(),
                     [Module](const TPendingRelease& P) { return !Module || P.Module == Module; });
    if (It == FPendingReleases.end()) break;
    TPendingRelease P = std::move(*It);
    FPendingReleases.erase(It);
    FCallStack.push_back(P.Module);
    P.Notifier.Release();
    FCallStack.pop_back();
  }
  FFlushing = false;
}
