#pragma once
// The IDE's open projects and project group, and the user's project commands
// with the notifications each one sends, in the order a real IDE sends them.
// Opening a project that is open already only makes it active. Closing the
// group, and closing everything, makes no other project active in between.
#include <vector>

#include "IDENotifiers.h"
#include "ProjectPackages.h"
#include "Projects.h"

class TOpenProjects final : public TProjectList {
 public:
  // Host is what every module opened here needs; Notifiers hear the commands;
  // ProjectPackages applies the active project's own package options.
  TOpenProjects(TModuleHost& Host, TIDENotifiers& Notifiers, TProjectPackages& ProjectPackages)
      : FHost(Host), FNotifiers(Notifiers), FProjectPackages(ProjectPackages) {}

  const std::vector<DelphiInterface<TProjectModule>>& Items() const override { return FProjects; }
  TProjectModule* Active() const override { return FActive; }
  TProjectGroup* Group() const { return FGroup.get(); }
  // The open project of that expanded file name, without regard to case.
  TProjectModule* Find(const String& FileName) const;
  // The open project a user names (as Activate takes it); the active one
  // when FileName is "". Raises EIDECommandError when there is none.
  TProjectModule& Named(const String& FileName) const;

  // File names as a user gives them: '/' separates, relative to the current
  // directory. Each raises EIDECommandError when it cannot be carried out.
  void Open(const String& FileName);
  void OpenGroup(const String& FileName);
  void Add(const String& FileName);
  void Activate(const String& FileName);
  void Close(const String& FileName);
  void SaveAs(const String& FileName, const String& NewFileName);
  void CloseAll();

 private:
  void SetActive(TProjectModule* Project);
  void CloseProject(TProjectModule* Project, bool ActivateNext);

  TModuleHost& FHost;
  TIDENotifiers& FNotifiers;
  TProjectPackages& FProjectPackages;
  std::vector<DelphiInterface<TProjectModule>> FProjects;  // open order
  DelphiInterface<TProjectGroup> FGroup;
  TProjectModule* FActive = nullptr;
};
