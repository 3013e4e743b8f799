#pragma once
// Calls from the IDE into module code. The IDE marks whose code runs, so that a
// module cannot unload itself from under its own feet, so that the trace can
// say which module made a call, and so that a notifier released "later" goes
// only once no module code is on the stack any more.
#include <functional>
#include <vector>

#include "ToolsAPI.h"

struct TLoadedPackage;

class TModuleCalls {
 public:
  // ShowError(CLASS, MESSAGE) shows an error a call raised; the IDE carries on.
  explicit TModuleCalls(std::function<void(const String&, const String&)> ShowError)
      : FShowError(std::move(ShowError)) {}

  // The module whose code runs the current call (nullptr: the IDE itself, a
  // user's command or test code).
  TLoadedPackage* Current() const { return FCallStack.empty() ? nullptr : FCallStack.back(); }
  bool IsRunning(const TLoadedPackage* Package) const;
  // Runs Fn with Module's code marked as running; an Exception (or any error)
  // escaping it is shown and swallowed, as the IDE does at every entry point.
  void Call(TLoadedPackage* Module, const std::function<void()>& Fn);
  // Drops the IDE's reference to a notifier: now, or once the outermost call
  // into a module has returned when Later is set.
  void Release(DelphiInterface<IOTANotifier> Notifier, TLoadedPackage* Module, bool Later);
  // Runs the deferred releases (only those of Module when given).
  void Flush(TLoadedPackage* Module = nullptr);
  // Forgets the calls under way: they will never return.
  void Abandon() { FCallStack.clear(); }

 private:
  friend class TCallGuard;
  struct TPendingRelease {
    DelphiInterface<IOTANotifier> Notifier;
    TLoadedPackage* Module;
  };
  std::function<void(const String&, const String&)> FShowError;
  std::vector<TLoadedPackage*> FCallStack;
  std::vector<TPendingRelease> FPendingReleases;
  bool FFlushing = false;
};

// The reference a registration held, as the notifier base the release works on;
// the registration's own reference is dropped, so the count is unchanged.
template <class T>
DelphiInterface<IOTANotifier> TakeNotifier(DelphiInterface<T>& Held) {
  DelphiInterface<IOTANotifier> Result(Held);
  Held.Release();
  return Result;
}
