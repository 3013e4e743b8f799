#pragma once
// The add-in module: the add-in object that registers with the IDE, the IDE
// notifier that turns file notifications into project switches, the per-project
// module notifiers, and the Project-menu command.
//
// Registration indexes: the IDE numbers every registration from 0, so "never
// registered" is kept as NoRegistration (-1), apart from any index the IDE
// can return, and every registration that was made is taken back, 0 included.
#include <exception>
#include <memory>
#include <vector>

#include "System.Classes.h"
#include "System.Generics.Collections.h"
#include "ToolsAPI.h"
#include "Vcl.ActnList.h"
#include "Vcl.Graphics.h"
#include "Vcl.ImgList.h"
#include "Vcl.Menus.h"
#include "uPackageVelmoran.ApiHelper.h"

class TFormPackageVelmoran;
class TPackageHandler;
class TProjectNotifier;

constexpr int NoRegistration = -1;

// The one add-in object while the package is loaded.
//
// Lifecycle: Register (the IDE calls it after loading the package) creates it
// through CreateInstance; the unit's finalization frees it through
// DestroyInstance before the IDE unloads the code. In between it holds the
// About-box entry and the IDE notifier's registration by index only; the IDE
// holds the notifier itself. The splash entry is never taken back.
class TPackageVelmoran : public TObject {
 public:
  TPackageVelmoran();
  ~TPackageVelmoran() override;
  TPackageVelmoran(const TPackageVelmoran&) = delete;
  TPackageVelmoran& operator=(const TPackageVelmoran&) = delete;

  static void CreateInstance();
  // Takes back the registrations and frees the instance; nothing without one.
  // An error of the teardown (the IDE notifier's shutdown work included) is
  // raised once everything has been released.
  static void DestroyInstance();

  // A new bitmap of ASize by ASize pixels from the module's icon group.
  static std::unique_ptr<TBitmap> CreateFromIconResource(const String& AName, int ASize);
  static std::unique_ptr<TBitmap> CreateFromIconResource(int ASize);

  TBitmap* GetSplashBitmap();  // 24 by 24, created on first read
  TBitmap* GetAboutBitmap();   // 48 by 48, created on first read
  // "Package Velmoran V1.0.5"; computed on each read, as are the two below.
  String GetTitle();
  // "V%d.%d.%d" from the module file's product version, "V1.0.0" without one.
  String GetVersion();
  // SDescription, one empty line, then the copyright text of the build.
  String GetDescription();
  DelphiInterface<IServiceContainer> GetServiceContainer();
  DelphiInterface<IOTAAboutBoxServices> GetOTAAboutBoxServices();
  DelphiInterface<IOTAModuleServices> GetOTAModuleServices();
  DelphiInterface<IOTAPackageServices> GetOTAPackageServices();
  DelphiInterface<IOTAServices> GetOTAServices();
  DelphiInterface<INTAServices> GetNTAServices();

 private:
  // Takes back the About-box entry, then the IDE notifier's registration
  // (whose release runs the notifier's shutdown work), then releases the
  // service container and frees the About and splash bitmaps, in that order.
  // Never raises: every step runs, and the first error is given back.
  std::exception_ptr Unregister() noexcept;

  int FPackageNotifierID = NoRegistration;
  DelphiInterface<IServiceContainer> FServiceContainer;
  std::unique_ptr<TBitmap> FSplashBitmap;
  std::unique_ptr<TBitmap> FAboutBitmap;
  int FPluginInfoID = NoRegistration;

  static TPackageVelmoran* FInstance;
};

// The IDE notifier: every file notification of the IDE comes in here.
//
// Lifecycle: the add-in object constructs it and hands it to the IDE's
// AddNotifier; from then on the IDE holds the only counted reference, and
// nothing in the add-in owns it. The add-in object's RemoveNotifier makes the
// IDE drop that reference, which runs the destructor right there: the
// known-packages write-back, then the project notifiers are detached, and only
// after that are the members freed. Project notifiers the IDE still holds at
// that point are told that this object is gone, so they never call it again.
class TPackageNotifier : public TNotifierObject, public virtual IOTAIDENotifier {
 public:
  explicit TPackageNotifier(const DelphiInterface<IServiceContainer>& AServiceContainer);
  TPackageNotifier(const TPackageNotifier&) = delete;
  TPackageNotifier& operator=(const TPackageNotifier&) = delete;

  void FileNotification(TOTAFileNotification NotifyCode, const String& FileName,
                        bool& Cancel) override;
  void BeforeCompile(const DelphiInterface<IOTAProject>& Project, bool& Cancel) override;
  void AfterCompile(bool Succeeded) override;

  // Called by the project notifiers.
  void RemoveNotifier(const String& FileName);
  void RenameProject(const String& OldName, const String& NewName);

  TAction* GetAction();
  TFormPackageVelmoran* GetForm();
  TMenuItem* GetMenuItem();
  DelphiInterface<IServiceContainer> GetServiceContainer() const { return FServiceContainer; }
  DelphiInterface<INTAServices> GetNTAServices();
  DelphiInterface<IOTAModuleServices> GetOTAModuleServices();
  DelphiInterface<IOTAPackageServices> GetOTAPackageServices();
  DelphiInterface<IOTAServices> GetOTAServices();

  // The first error the last teardown of an IDE notifier could not raise (a
  // destructor must not), handed over once; empty when there was none.
  static std::exception_ptr TakeTeardownError();

  // The notifier the IDE holds now; nullptr before it is made and once its
  // teardown has begun.
  static TPackageNotifier* Current() { return FCurrent; }
  // The dry run of a switch to FileName as lines for a person; with the
  // settings given instead of the project's file when ARequired is, and
  // AListedFirst (when given) listed as the IDE lists them.
  void DescribeProjectChange(const String& FileName, const String* ADefaultPath,
                             const TStrings* ARequired, const TStrings* AForbidden,
                             const TStrings* AListedFirst, TStrings* ALines);

 protected:
  ~TPackageNotifier() override;

 private:
  friend class TProjectNotifier;

  void HandleFileOpening(const String& FileName);
  void HandleFileOpened(const String& FileName);
  void HandleFileClosing(const String& FileName);
  void HandleActiveProjectChanged(const String& FileName);
  void CheckOnShutdown();
  // Destruction steps, shared with a construction that fails half-way.
  void Teardown() noexcept;

  // Project notifiers.
  void AttachNotifier(const String& FileName);
  // Creates a project notifier named FileName, attaches it to Project and
  // records it under FileName, or under the project's name read afresh.
  void AttachProject(const DelphiInterface<IOTAProject>& Project, const String& FileName,
                     bool ARecordProjectName);
  void InitProjectNotifiers();
  void RemoveAllNotifiers();
  void ProjectNotifierCreated(TProjectNotifier* ANotifier);
  void ProjectNotifierDestroyed(TProjectNotifier* ANotifier);

  // Menu command.
  void LoadImages();
  void InstallMenuItem();
  void ActionExecute(TObject* Sender);
  void ActionUpdate(TObject* Sender);

  std::unique_ptr<TAction> FAction;
  std::unique_ptr<TFormPackageVelmoran> FForm;
  int FImageIndexOffset = -1;
  std::unique_ptr<TImageList> FImageList;
  String FLastProject;
  std::unique_ptr<TStringList> FListOpening;
  std::unique_ptr<TMenuItem> FMenuItem;
  std::unique_ptr<TDictionary<String, int>> FNotifierDict;
  std::unique_ptr<TPackageHandler> FPackageHandler;
  DelphiInterface<IServiceContainer> FServiceContainer;
  // Every project notifier alive that still knows this object, attached or
  // not (the IDE may release one long after it was detached). Not owned.
  std::vector<TProjectNotifier*> FProjectNotifiers;
  static TPackageNotifier* FCurrent;
};

// Watches one project's module: moves the settings file along on a rename and
// detaches itself when the module goes.
//
// Lifecycle: the IDE notifier creates it and hands it to the project's
// AddNotifier; the IDE holds the only counted reference and releases it after
// RemoveNotifier (during that call or later, as the IDE pleases). The IDE
// notifier is a plain back reference; it tells this object when it goes away
// first, and from then on nothing here calls it.
class TProjectNotifier : public TModuleNotifierObject {
 public:
  TProjectNotifier(TPackageNotifier* APackageNotifier, const String& AFileName);
  TProjectNotifier(const TProjectNotifier&) = delete;
  TProjectNotifier& operator=(const TProjectNotifier&) = delete;

  void Destroyed() override;
  void Modified() override;
  void ModuleRenamed(const String& NewName) override;

  const String& GetFileName() const { return FFileName; }

 protected:
  ~TProjectNotifier() override;

 private:
  friend class TPackageNotifier;
  // The IDE notifier is going away, or never recorded this object.
  void ForgetPackageNotifier() { FPackageNotifier = nullptr; }

  String FFileName;
  TPackageNotifier* FPackageNotifier;
};

// Reads the product version of a module file; the out values are written only
// when it returns true.
bool GetProductVersion(const String& AFileName, int& AMajor, int& AMinor, int& ARelease);

// Entry points of the package, looked up by the IDE by name.
extern "C" void Register();
// For the IDE's own tools (the stand-in's plan command and its dialog's check
// line): what making AFileName active would do now, as lines for a person,
// with ADefaultPath, ARequired and AForbidden instead of its settings file
// when they are given (the dialog's edits before OK). AListedFirst, when
// given, names the packages the IDE loads back before the add-in hears of
// the switch (it lifts the options of the project left). Loads, unloads and
// writes nothing; raises when the add-in is not running.
extern "C" void DescribeProjectChange(const String& AFileName, const String* ADefaultPath,
                                      const TStrings* ARequired, const TStrings* AForbidden,
                                      const TStrings* AListedFirst, TStrings* ALines);
// The unit's finalization: run by the IDE just before it unloads the code.
extern "C" void Finalize();
