#pragma once
// The IDE's service provider: one object answering for every service the add-in
// reaches through BorlandIDEServices, plus the splash screen's service. Both
// forward to the parts of the started IDE; after shut-down they are cut off and
// every call fails with EIDECommandError (a module that kept a reference past
// its own unloading finds out at once instead of touching a dead IDE).
#include <vector>

#include "IDEEvents.h"
#include "IDENotifiers.h"
#include "Menus.h"
#include "OpenProjects.h"
#include "PackageLoader.h"

// The parts of the running IDE its services answer for.
struct TServiceParts {
  TIDEEvents& Events;
  TPackageLoader& Loader;
  TIDENotifiers& IDENotifiers;
  TOpenProjects& Projects;
  TIDEMenus& Menus;
  TRegistrationTable<TAboutEntry>& About;
  std::vector<TSplashEntry>& Splash;
};

class TIDEServices : public TInterfacedObject,
                     public virtual IBorlandIDEServices,
                     public virtual IOTAServices,
                     public virtual INTAServices,
                     public virtual IOTAModuleServices,
                     public virtual IOTAPackageServices,
                     public virtual IOTAAboutBoxServices,
                     public virtual IOTAMessageServices {
 public:
  explicit TIDEServices(TServiceParts* AParts) : FParts(AParts) {}
  void Detach() { FParts = nullptr; }

  // IOTAServices
  int AddNotifier(const DelphiInterface<IOTAIDENotifier>& ANotifier) override;
  void RemoveNotifier(int Index) override;
  String GetBaseRegistryKey() override;
  // INTAServices
  int AddImages(TCustomImageList* AImages, const String& Ident) override;
  void AddActionMenu(const String& AName, TBasicAction* Action, TMenuItem* AMenuItem, bool IsAfter,
                     bool IsChild) override;
  // IOTAModuleServices
  DelphiInterface<IOTAModule> FindModule(const String& FileName) override;
  DelphiInterface<IOTAProjectGroup> MainProjectGroup() override;
  DelphiInterface<IOTAProject> GetActiveProject() override;
  // IOTAPackageServices
  int GetPackageCount() override;
  DelphiInterface<IOTAPackageInfo> GetPackage(int Index) override;
  bool LoadPackage(const String& FileName) override;
  bool UnloadPackage(const String& FileName) override;
  // IOTAAboutBoxServices
  int AddPluginInfo(const String& ATitle, const String& ADescription, HBITMAP AImage,
                    bool AIsUnRegistered, const String& ALicenseStatus,
                    const String& ASKUName) override;
  void RemovePluginInfo(int Index) override;
  // IOTAMessageServices: the Messages view is the console here, so a message
  // reaches the user in every mode, --quiet too.
  void AddTitleMessage(const String& MessageStr) override;

 private:
  ~TIDEServices() override = default;
  TServiceParts& Parts();
  TServiceParts* FParts;
};

class TSplashServices : public TInterfacedObject, public virtual IOTASplashScreenServices {
 public:
  explicit TSplashServices(TServiceParts* AParts) : FParts(AParts) {}
  void Detach() { FParts = nullptr; }
  void AddPluginBitmap(const String& ACaption, HBITMAP ABitmap, bool AIsUnRegistered,
                       const String& ALicenseStatus, const String& ASKUName) override;

 private:
  ~TSplashServices() override = default;
  TServiceParts* FParts;
};
