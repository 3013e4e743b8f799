/*
 * Locks a machine root by an exclusive flock on the directory itself, held through the open
 * descriptor until Release closes it.
 */
#include "RootLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "StandInIDE.h"

void TRootLock::Acquire(const String& RootDir) {
  Release();
  int Handle = ::open(RootDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Handle < 0) return;
  if (::flock(Handle, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may change errno. Only a lock held elsewhere is an error to the
    // caller.
    const bool Busy = errno == EWOULDBLOCK;
    ::close(Handle);
    if (Busy)
      throw EIDECommandError("Another IDE is running on " + RootDir +
                             "; quit that session first, or start this one on another machine "
                             "root.");
    return;  // a file system without locks: nothing to guard with
  }
  FHandle = Handle;
}

void TRootLock::Release() {
  if (FHandle == NoSystemHandle) return;
  ::close(FHandle);
  FHandle = NoSystemHandle;
}
