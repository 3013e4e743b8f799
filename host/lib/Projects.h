#pragma once
// The IDE's open modules: projects and the project group. Each module keeps the
// module notifiers attached to it.
//
// Lifecycle of a module notifier: AddNotifier takes a counted reference, the
// only one once the caller drops its own. The module holds it until
// RemoveNotifier (released during that call, or after the current call into a
// module returns with ReleaseNotifiersLater=1) or until the module is
// destroyed, after its notifiers were told Destroyed. A module object the IDE
// has closed stays a valid object for whoever still counts it, but is empty:
// it accepts no notifiers and its file is no longer open.
#include <functional>
#include <vector>

#include "NotifierTable.h"
#include "ProjectFile.h"
#include "ToolsAPI.h"

class TStandInState;

class TIDEModule : public TInterfacedObject, public virtual IOTAModule {
 public:
  TIDEModule(TStandInState* AState, const String& AFileName);
  String GetFileName() override { return FFileName; }
  int AddNotifier(const DelphiInterface<IOTAModuleNotifier>& ANotifier) override;
  void RemoveNotifier(int Index) override;

  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool IsOpen() const { return FState != nullptr; }
  // Tells every attached notifier (in attach order) through Call, each with the
  // module that attached it marked as running.
  void Notify(const std::function<void(IOTAModuleNotifier&)>& Call);
  // Closing: the notifiers hear Destroyed, then every one still attached is
  // released and the module is cut off from the IDE.
  void Destroy();
  // Registrations a module left behind when it was unloaded: taken out, never
  // called or released again.
  std::vector<TRegistrationTable<DelphiInterface<IOTAModuleNotifier>>::TEntry> TakeModule(
      TLoadedPackage* Module) {
    return FNotifiers.TakeModule(Module);
  }

 protected:
  ~TIDEModule() override;
  TStandInState* State() const { return FState; }

 private:
  TStandInState* FState;
  String FFileName;
  TRegistrationTable<DelphiInterface<IOTAModuleNotifier>> FNotifiers;
};

// A project keeps what the IDE read from its file when it opened it.
class TProjectModule : public TIDEModule, public virtual IOTAProject {
 public:
  TProjectModule(TStandInState* AState, const String& AFileName, TProjectFile AContent = {})
      : TIDEModule(AState, AFileName), FContent(std::move(AContent)) {}
  const TProjectFile& Content() const { return FContent; }

 private:
  TProjectFile FContent;
};

class TProjectGroup : public TIDEModule, public virtual IOTAProjectGroup {
 public:
  TProjectGroup(TStandInState* AState, const String& AFileName) : TIDEModule(AState, AFileName) {}
  int GetProjectCount() override;
  DelphiInterface<IOTAProject> GetProjects(int Index) override;
  DelphiInterface<IOTAProject> GetActiveProject() override;
};
