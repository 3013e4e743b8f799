#include "RegistryStore.h"

#include <filesystem>

#include "HostFiles.h"
#include "RegistryLog.h"
#include "System.SysUtils.HostPaths.h"

namespace {

// HKCU.reg as the IDE reads it at start; a missing file is an empty hive.
TBytes ReadRegistryFile(const String& Path, std::vector<Registry::TKey>& Keys) {
  TBytes Bytes;
  std::error_code Ec;
  if (std::filesystem::exists(PathFromUtf8(Path), Ec)) Bytes = HostFiles::Read(Path);
  Keys.clear();
  if (!Bytes.empty()) Keys = Registry::ParseRegFile(Bytes, Path);
  return Bytes;
}

RegistryLog::TRecord RecordOf(Registry::TChange Change, const String& KeyPath, const String& Name,
                              const String& Data) {
  switch (Change) {
    case Registry::TChange::CreateKey:
      return {'K', KeyPath, "", ""};
    case Registry::TChange::DeleteValue:
      return {'D', KeyPath, Name, ""};
    case Registry::TChange::WriteValue:
      break;
  }
  return {'S', KeyPath, Name, Data};
}

}  // namespace

void TRegistryStore::Load(const String& RootDir, TConsole Console) {
  FFile = RootDir + "/HKCU.reg";
  FLog = RootDir + "/" + RegistryLog::FileName;
  FConsole = std::move(Console);
  FAppender.Close();
  FUnsynced = false;
  FLogLength = 0;
  FLogUsable = true;
  FUnsaved = false;
  FFailing = false;
  std::vector<Registry::TKey> Keys;
  const TBytes File = ReadRegistryFile(FFile, Keys);
  TBytes Log;
  bool HasLog = false;
  try {
    HasLog = DurableFile::TryRead(FLog, Log);
  } catch (const EFOpenError& E) {
    // Not a log this IDE wrote; HKCU.reg is all there is, and saves write it
    // whole.
    FLogUsable = false;
    FConsole("The registry's change log is ignored: " + E.GetMessage() + ".");
  }
  RegistryLog::TContents Contents;
  std::vector<RegistryLog::TRecord> Pending;
  if (HasLog) {
    Contents = RegistryLog::Parse(Log);
    Pending = RegistryLog::Pending(Contents.Records, File);
    RegistryLog::Apply(Keys, Pending);
  }
  Registry::Clear();
  Registry::Restore(Keys);
  if (!HasLog) return;
  FLogLength = Contents.ValidLength;
  if (Pending.empty()) {
    // Folded already, or nothing but a torn first record: HKCU.reg is whole.
    try {
      DurableFile::Remove(FLog);
      FLogLength = 0;
    } catch (const EFCreateError&) {
      // Left as it is; later records go after its valid part.
    }
    return;
  }
  // What a killed session logged is now in the hive; HKCU.reg gets it too,
  // so that the file a user sees or imports is whole again.
  Fold();
}

void TRegistryStore::Record(Registry::TChange Change, const String& KeyPath, const String& Name,
                            const String& Data) {
  if (DurableFile::IsReadOnly(FFile)) {
    FUnsaved = true;
    Failed("\"" + FFile + "\" is read-only", "its changes stay in memory");
    return;
  }
  if (!FUnsaved && FLogUsable) {
    try {
      String Bytes = RegistryLog::Encode(RecordOf(Change, KeyPath, Name, Data));
      if (!FAppender.IsOpen()) {
        FAppender.Open(FLog, FLogLength);
        if (FLogLength == 0) Bytes = RegistryLog::Header() + Bytes;
      }
      FAppender.Append(Bytes);
      FLogLength += Bytes.size();
      FUnsynced = true;
      return;
    } catch (const EFCreateError&) {
      // A record may be half on disk now; nothing more goes after it.
      FAppender.Close();
      FLogUsable = false;
    }
  }
  // The change is in memory only until HKCU.reg holds the whole hive.
  FUnsaved = true;
  try {
    WriteWhole();
  } catch (const EFCreateError& E) {
    Failed(E.GetMessage(), "its changes stay in memory");
  }
}

void TRegistryStore::Commit() {
  if (!FUnsynced) return;
  FUnsynced = false;
  try {
    FAppender.Sync();
    return;
  } catch (const EFCreateError&) {
    // What was appended may not reach the disk; nothing more goes after it.
    FAppender.Close();
    FLogUsable = false;
  }
  FUnsaved = true;
  try {
    WriteWhole();
  } catch (const Exception& E) {
    Failed(E.GetMessage(), "its changes stay in memory");
  }
}

void TRegistryStore::Close() {
  // A fold that fails leaves the log for the next start: on disk first.
  Commit();
  if (FUnsaved || FLogLength > 0) Fold();
  FAppender.Close();
  if (FUnsaved) {
    FConsole(
        "The IDE quits with the registry unsaved: the changes since the failed save are lost.");
  }
  if (FUnsaved || FLogLength > 0) FLeftUnsaved = true;
}

void TRegistryStore::Fold() {
  if (DurableFile::IsReadOnly(FFile)) {
    Failed("\"" + FFile + "\" is read-only",
           FUnsaved ? "its changes stay in memory"
                    : "\"" + FLog + "\" keeps its changes until HKCU.reg can be written");
    return;
  }
  try {
    WriteWhole();
  } catch (const EFCreateError& E) {
    Failed(E.GetMessage(), FUnsaved ? "its changes stay in memory"
                                    : "\"" + FLog + "\" keeps its changes for the next start");
  }
}

// HKCU.reg written whole from the hive, then the log removed. The log first
// gets the mark of the file about to be written: should the process die
// between the rename and the removal, the next start sees that HKCU.reg
// already holds every record, instead of applying them a second time.
void TRegistryStore::WriteWhole() {
  const TBytes Data = Registry::FormatRegFile(Registry::Snapshot());
  if (FLogUsable && FLogLength > 0) {
    try {
      if (!FAppender.IsOpen()) FAppender.Open(FLog, FLogLength);
      const String Mark = RegistryLog::Encode(RegistryLog::FoldMark(Data));
      FAppender.Append(Mark);
      // The mark and every record before it, before HKCU.reg is replaced.
      FAppender.Sync();
      FUnsynced = false;
      FLogLength += Mark.size();
    } catch (const EFCreateError&) {
      FAppender.Close();
      FLogUsable = false;
    }
  }
  DurableFile::WriteWhole(FFile, Data);
  FAppender.Close();
  FUnsynced = false;
  try {
    // An unreadable entry of the log's name was never a log of ours.
    if (FLogUsable || FLogLength > 0) DurableFile::Remove(FLog);
  } catch (const EFCreateError&) {
    // HKCU.reg is whole, but a log it does not hold the mark of would undo
    // the later changes at the next start: not saved until it is gone.
    FUnsaved = true;
    throw;
  }
  FLogLength = 0;
  FLogUsable = true;
  FUnsaved = false;
  Saved();
}

void TRegistryStore::Failed(const String& Reason, const String& Consequence) {
  if (FFailing) return;
  FFailing = true;
  FConsole("The registry could not be saved: " + Reason + "; " + Consequence + ".");
}

void TRegistryStore::Saved() {
  if (!FFailing) return;
  FFailing = false;
  FConsole("The registry is saved again.");
}

std::vector<Registry::TKey> ReadSavedRegistry(const String& RootDir) {
  std::vector<Registry::TKey> Keys;
  const TBytes File = ReadRegistryFile(RootDir + "/HKCU.reg", Keys);
  TBytes Log;
  if (DurableFile::TryRead(RootDir + "/" + RegistryLog::FileName, Log))
    RegistryLog::Apply(Keys, RegistryLog::Pending(RegistryLog::Parse(Log).Records, File));
  return Keys;
}
