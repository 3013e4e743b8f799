// HKEY_CURRENT_USER persisted in ROOT/HKCU.reg. The file is rewritten whole
// and atomically after every change; when nothing changed it is never
// rewritten, so a user's own file (UTF-8, REGEDIT4) stays as they wrote it.
#include <filesystem>

#include "HostFiles.h"
#include "StandInState.h"
#include "System.Win.Registry.h"

namespace {

String RegistryFile(const String& Root) { return Root + "/HKCU.reg"; }

}  // namespace

void TStandInState::LoadRegistry() {
  const String Path = RegistryFile(RootDir);
  RegistryFileBytes.clear();
  std::error_code Ec;
  if (std::filesystem::exists(Path, Ec)) RegistryFileBytes = HostFiles::Read(Path);
  std::vector<Registry::TKey> Keys;
  if (!RegistryFileBytes.empty()) Keys = Registry::ParseRegFile(RegistryFileBytes, Path);
  Registry::Clear();
  Registry::Restore(Keys);
  RegistryDirty = false;
}

void TStandInState::SaveRegistry() {
  TBytes Data = Registry::FormatRegFile(Registry::Snapshot());
  try {
    HostFiles::WriteAtomic(RegistryFile(RootDir), Data);
    RegistryFileBytes = std::move(Data);
    RegistryDirty = false;
  } catch (const Exception& E) {
    // The hive in memory keeps the change; the next change or the quit
    // tries again.
    RegistryDirty = true;
    ShowConsole("The registry could not be saved: " + E.GetMessage());
  }
}
