// HKEY_CURRENT_USER persisted in ROOT/HKCU.reg. The file is rewritten whole
// and atomically after every change; when nothing changed it is never
// rewritten, so a user's own file (UTF-8, REGEDIT4) stays as they wrote it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "StandInState.h"
#include "System.Win.Registry.h"

namespace {

String RegistryFile(const String& Root) { return Root + "/HKCU.reg"; }

}  // namespace

void TStandInState::LoadRegistry() {
  String Path = RegistryFile(RootDir);
  RegistryFileBytes.clear();
  std::error_code Ec;
  if (std::filesystem::exists(Path, Ec)) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) throw EFOpenError("Cannot open file \"" + Path + "\".");
    std::ostringstream S;
    S << In.rdbuf();
    String Text = S.str();
    RegistryFileBytes.assign(Text.begin(), Text.end());
  }
  std::vector<Registry::TKey> Keys;
  if (!RegistryFileBytes.empty()) Keys = Registry::ParseRegFile(RegistryFileBytes, Path);
  Registry::Clear();
  Registry::Restore(Keys);
  RegistryDirty = false;
}

void TStandInState::SaveRegistry() {
  String Path = RegistryFile(RootDir);
  TBytes Data = Registry::FormatRegFile(Registry::Snapshot());
  String Temp = Path + ".tmp";
  try {
    {
      std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
      if (!Out) throw EFCreateError("Cannot create file \"" + Temp + "\".");
      Out.write(reinterpret_cast<const char*>(Data.data()),
                static_cast<std::streamsize>(Data.size()));
      Out.flush();
      if (!Out) throw EFCreateError("Cannot write file \"" + Temp + "\".");
    }
    std::error_code Ec;
    std::filesystem::rename(Temp, Path, Ec);
    if (Ec) throw EFCreateError("Cannot replace \"" + Path + "\": " + Ec.message());
    RegistryFileBytes = Data;
    RegistryDirty = false;
  } catch (const Exception& E) {
    std::error_code Ignore;
    std::filesystem::remove(Temp, Ignore);
    // The hive in memory keeps the change; the next change or the quit
    // tries again.
    RegistryDirty = true;
    ShowConsole("The registry could not be saved: " + E.GetMessage());
  }
}
