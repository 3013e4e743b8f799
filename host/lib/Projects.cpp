#include "Projects.h"

#include "FaultInjection.h"
#include "IDEFileName.h"
#include "IniText.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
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

namespace {

bool IsUsablePath(const String& Path) {
  for (char C : Path)
    if (static_cast<unsigned char>(C) < 32 || C == '<' || C == '>' || C == '|' || C == '"' ||
        C == '*' || C == '?')
      return false;
  return true;
}

}  // namespace

std::vector<String> ReadGroupFile(const String& GroupFileName) {
  TBytes Data;
  try {
    if (!TryReadAllBytes(GroupFileName, Data))
      throw EIDECommandError("Cannot open " + GroupFileName + ": the file does not exist.");
  } catch (const EIDECommandError&) {
    throw;
  } catch (const Exception& E) {
    throw EIDECommandError("Cannot open " + GroupFileName + ": " + E.GetMessage());
  }
  String Text;
  try {
    Text = DecodeIDEText(Data, GroupFileName);
  } catch (const EParserError& E) {
    throw EIDECommandError(E.GetMessage());
  }
  String Dir = ExtractFilePath(GroupFileName);
  std::vector<String> Result;
  int LineNo = 0;
  auto Fail = [&](const String& Why) {
    throw EIDECommandError(GroupFileName + "(" + IntToStr(LineNo) + "): " + Why);
  };
  ForEachTextLine(Text, [&](const String& Line, int ALineNo) {
    LineNo = ALineNo;
    if (!IsUsablePath(Line)) Fail("'" + Line + "' is not a file name");
    const String Path = WindowsSeparators(Line);
    String Project = ExpandFileName(IsRelativePath(Path) ? Dir + Path : Path);
    if (SameText(Project, GroupFileName) || SameFile(Project, GroupFileName))
      Fail("the group lists itself");
    // Groups do not nest, and nothing else opens as a project.
    if (!SameText(ExtractFileExt(Project), ".dproj"))
      Fail("'" + Line + "' is not a project file (.dproj)");
    for (const String& Earlier : Result)
      if (SameText(Earlier, Project)) Fail(Project + " is listed twice");
    if (!FileExists(Project)) Fail("the project " + Project + " does not exist");
    Result.push_back(Project);
  });
  return Result;
}
