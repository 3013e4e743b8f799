#pragma once
// The IDE's Open Tools API as far as an add-in uses it: the global service
// provider, the services reached through it, projects, packages, and the
// notifier interfaces with their reference-counted base classes.
//
// Lifetime: every interface is reference counted (System.Interfaces.h). A
// notifier handed to AddNotifier is then held by the IDE; RemoveNotifier makes
// the IDE stop calling it and drop that reference, during the call or, in some
// IDE versions, only after the current notification has returned.
#include "System.Classes.h"
#include "System.Interfaces.h"
#include "Winapi.Windows.h"

class TCustomImageList;
class TBasicAction;
class TMenuItem;

enum TOTAFileNotification {
  ofnFileOpening = 0,
  ofnFileOpened = 1,
  ofnFileClosing = 2,
  ofnDefaultDesktopLoad = 3,
  ofnDefaultDesktopSave = 4,
  ofnProjectDesktopLoad = 5,
  ofnProjectDesktopSave = 6,
  ofnPackageInstalled = 7,
  ofnPackageUninstalled = 8,
  ofnActiveProjectChanged = 9,
  ofnProjectOpenedFromTemplate = 10
};

struct IOTAProject;

struct IOTANotifier : virtual IInterface {
  virtual void AfterSave() = 0;
  virtual void BeforeSave() = 0;
  virtual void Destroyed() = 0;
  virtual void Modified() = 0;
};

struct IOTAIDENotifier : virtual IOTANotifier {
  virtual void FileNotification(TOTAFileNotification NotifyCode, const String& FileName,
                                bool& Cancel) = 0;
  virtual void BeforeCompile(const DelphiInterface<IOTAProject>& Project, bool& Cancel) = 0;
  virtual void AfterCompile(bool Succeeded) = 0;
};

struct IOTAModuleNotifier : virtual IOTANotifier {
  virtual bool CheckOverwrite() = 0;
  virtual void ModuleRenamed(const String& NewName) = 0;
};

// Base of IDE notifiers: counted, every notification a no-op.
class TNotifierObject : public TInterfacedObject, public virtual IOTANotifier {
 public:
  void AfterSave() override {}
  void BeforeSave() override {}
  void Destroyed() override {}
  void Modified() override {}

 protected:
  ~TNotifierObject() override = default;
};

class TModuleNotifierObject : public TNotifierObject, public virtual IOTAModuleNotifier {
 public:
  bool CheckOverwrite() override { return true; }
  void ModuleRenamed(const String&) override {}

 protected:
  ~TModuleNotifierObject() override = default;
};

struct IOTAModule : virtual IInterface {
  virtual String GetFileName() = 0;
  virtual int AddNotifier(const DelphiInterface<IOTAModuleNotifier>& ANotifier) = 0;
  virtual void RemoveNotifier(int Index) = 0;
};

// Interface identifier {A6287B50-DA09-44EF-AA80-9D1CAFDE7857}.
struct IOTAProject : virtual IOTAModule {};

struct IOTAProjectGroup : virtual IOTAModule {
  virtual int GetProjectCount() = 0;
  virtual DelphiInterface<IOTAProject> GetProjects(int Index) = 0;
  virtual DelphiInterface<IOTAProject> GetActiveProject() = 0;
};

struct IOTAModuleServices : virtual IInterface {
  // nullptr when no module is open under that name (compared without regard to case).
  virtual DelphiInterface<IOTAModule> FindModule(const String& FileName) = 0;
  virtual DelphiInterface<IOTAProjectGroup> MainProjectGroup() = 0;
  virtual DelphiInterface<IOTAProject> GetActiveProject() = 0;
};

struct IOTAPackageInfo : virtual IInterface {
  virtual String GetFileName() = 0;       // with directory, as loaded (maybe quoted)
  virtual String GetShortFileName() = 0;  // without directory, with extension
  virtual String GetName() = 0;           // the package name, e.g. "rtl"
  virtual String GetDescription() = 0;
  virtual bool GetRuntimeOnly() = 0;
  virtual bool GetDesigntimeOnly() = 0;
  // Packages of the IDE itself; the add-in leaves them out of wildcard entries.
  virtual bool GetIDEPackage() = 0;
  virtual bool GetLoaded() = 0;
  // Fills List with the file names of the listed packages that require this one.
  virtual void GetRequiredByPackages(TStrings* List) = 0;
};

struct IOTAPackageServices : virtual IInterface {
  virtual int GetPackageCount() = 0;
  virtual DelphiInterface<IOTAPackageInfo> GetPackage(int Index) = 0;  // never nullptr
  // Raise EPackageError when the package cannot be loaded.
  virtual bool LoadPackage(const String& FileName) = 0;
  virtual bool UnloadPackage(const String& FileName) = 0;
};

struct IOTAServices : virtual IInterface {
  virtual int AddNotifier(const DelphiInterface<IOTAIDENotifier>& ANotifier) = 0;
  virtual void RemoveNotifier(int Index) = 0;
  virtual String GetBaseRegistryKey() = 0;
};

struct INTAServices : virtual IInterface {
  // Appends the images to the IDE's image list; index of the first.
  virtual int AddImages(TCustomImageList* AImages, const String& Ident) = 0;
  // Inserts AMenuItem before (IsAfter false) or after the item named AName, or as
  // its child.
  virtual void AddActionMenu(const String& AName, TBasicAction* Action, TMenuItem* AMenuItem,
                             bool IsAfter = false, bool IsChild = false) = 0;
};

struct IOTAAboutBoxServices : virtual IInterface {
  virtual int AddPluginInfo(const String& ATitle, const String& ADescription, HBITMAP AImage,
                            bool AIsUnRegistered = false, const String& ALicenseStatus = "",
                            const String& ASKUName = "") = 0;
  virtual void RemovePluginInfo(int Index) = 0;
};

// The IDE's Messages view, where an add-in tells the user what it did.
struct IOTAMessageServices : virtual IInterface {
  // A line of its own, not tied to a source file.
  virtual void AddTitleMessage(const String& MessageStr) = 0;
};

struct IOTASplashScreenServices : virtual IInterface {
  virtual void AddPluginBitmap(const String& ACaption, HBITMAP ABitmap,
                               bool AIsUnRegistered = false, const String& ALicenseStatus = "",
                               const String& ASKUName = "") = 0;
};

// The IDE's service provider: the services above are reached by interface
// conversion (Supports) from it.
struct IBorlandIDEServices : virtual IInterface {};

// Set by the IDE before any package's Register runs; cleared at shutdown.
extern DelphiInterface<IBorlandIDEServices> BorlandIDEServices;
extern DelphiInterface<IOTASplashScreenServices> SplashScreenServices;
