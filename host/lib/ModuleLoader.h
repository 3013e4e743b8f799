#pragma once
// Packages that are real shared libraries: opened with the system loader,
// registered, and on unload finalized before the system loader drops them.
#include <functional>

#include "ModuleCalls.h"
#include "PackageTable.h"

// Raises EPackageError with the system loader's reason.
void OpenModule(TLoadedPackage& Package);
// Its Register, run as its code; an error out of it is shown and the IDE goes on.
void RegisterModule(TLoadedPackage& Package, TModuleCalls& Calls);
// Its finalization, then the releases it left for later (while its code is
// still loaded), then Leftovers takes back what it still holds registered;
// last the system loader drops it.
void FinalizeModule(TLoadedPackage& Package, TModuleCalls& Calls,
                    const std::function<void(TLoadedPackage&)>& Leftovers);

// What a module left registered when it went: its code is gone, so none of it
// may ever run again, not even a destructor. It stays reachable instead of
// being freed.
void Bury(const void* Leftover);
template <class T>
void Bury(DelphiInterface<T>&& Reference) {
  Bury(static_cast<const void*>(new DelphiInterface<T>(std::move(Reference))));
}
