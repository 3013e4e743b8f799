#pragma once
// One running IDE per machine root. Each IDE holds the whole registry in memory
// and writes HKCU.reg whole, so a second one on the same root would put back
// what the first had changed. The lock lives as long as the open handle:
// it goes with Release, or with the process however that ends.
#include "System.SysUtils.Exceptions.h"
#include "SystemHandle.h"

class TRootLock {
 public:
  TRootLock() = default;
  ~TRootLock() { Release(); }
  TRootLock(const TRootLock&) = delete;
  TRootLock& operator=(const TRootLock&) = delete;

  // Raises EIDECommandError when another IDE holds RootDir (a host directory).
  // A root that cannot be opened is left for the reading of ide.ini to report.
  void Acquire(const String& RootDir);
  void Release();

 private:
  TSystemHandle FHandle = NoSystemHandle;
};
