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

#include "IDEEvents.h"
#include "ModuleCalls.h"
#include "NotifierTable.h"
#include "ProjectFile.h"
#include "ToolsAPI.h"

// What an open module needs of the IDE it is open in.
struct TModuleHost {
  TIDEEvents& Events;
  TModuleCalls& Calls;
  const TIDEOptions& Options;  // where indexes start, when releases happen
};

class TIDEModule : public TInterfacedObject, public virtual IOTAModule {
 public:
  TIDEModule(TModuleHost* AHost, const String& AFileName);
  String GetFileName() override { return FFileName; }
  int AddNotifier(const DelphiInterface<IOTAModuleNotifier>& ANotifier) override;
  void RemoveNotifier(int Index) override;

  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  bool IsOpen() const { return FHost != nullptr; }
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

 private:
  TModuleHost* FHost;
  String FFileName;
  TRegistrationTable<DelphiInterface<IOTAModuleNotifier>> FNotifiers;
};

// A project keeps what the IDE read from its file when it opened it.
class TProjectModule : public TIDEModule, public virtual IOTAProject {
 public:
  TProjectModule(TModuleHost* AHost, const String& AFileName, TProjectFile AContent = {})
      : TIDEModule(AHost, AFileName), FContent(std::move(AContent)) {}
  const TProjectFile& Content() const { return FContent; }

 private:
  TProjectFile FContent;
};

// The IDE's open projects, in open order, as a group reports them.
class TProjectList {
 public:
  virtual const std::vector<DelphiInterface<TProjectModule>>& Items() const = 0;
  virtual TProjectModule* Active() const = 0;

 protected:
  TProjectList() = default;
  TProjectList(const TProjectList&) = default;
  TProjectList& operator=(const TProjectList&) = default;
  ~TProjectList() = default;
};

class TProjectGroup : public TIDEModule, public virtual IOTAProjectGroup {
 public:
  TProjectGroup(TModuleHost* AHost, const TProjectList* AProjects, const String& AFileName)
      : TIDEModule(AHost, AFileName), FProjects(AProjects) {}
  int GetProjectCount() override;
  DelphiInterface<IOTAProject> GetProjects(int Index) override;
  DelphiInterface<IOTAProject> GetActiveProject() override;

 private:
  const TProjectList* FProjects;
};
