#include "Services.h"

#include "FaultInjection.h"
#include "IDEFileName.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

TPixelImage CopyBitmap(HBITMAP Bitmap) {
  const TPixelImage* Image = Bitmap ? GetBitmapImage(Bitmap) : nullptr;
  return Image ? *Image : TPixelImage{};
}

}  // namespace

TStandInState& TIDEServices::State() {
  if (!FState) throw EIDECommandError("The IDE has shut down.");
  return *FState;
}

int TIDEServices::AddNotifier(const DelphiInterface<IOTAIDENotifier>& ANotifier) {
  TStandInState& S = State();
  if (!ANotifier) throw EArgumentException("An IDE notifier must not be nil.");
  if (FaultFailsAddNotifier("IDE")) {
    S.AddTrace(TTraceKind::NotifierAdd, "IDE",
               IntToStr(RefusedRegistration) + " (injected fault: not registered)", false);
    return RefusedRegistration;
  }
  int Index = S.IDENotifiers.Add(ANotifier, S.CurrentModule());
  S.AddTrace(TTraceKind::NotifierAdd, "IDE", IntToStr(Index));
  return Index;
}

void TIDEServices::RemoveNotifier(int Index) {
  TStandInState& S = State();
  TRegistrationTable<DelphiInterface<IOTAIDENotifier>>::TEntry Entry;
  // Removed already (see TIDEModule::RemoveNotifier): nothing happens.
  if (S.IDENotifiers.WasRemoved(Index)) return;
  bool Found = S.IDENotifiers.Take(Index, Entry);
  S.AddTrace(TTraceKind::NotifierRemove, "IDE", IntToStr(Index), Found);
  // The IDE lets its notifiers go during RemoveNotifier; the add-in's
  // teardown runs in that destructor.
  if (Found) S.ReleaseNotifier(TakeNotifier(Entry.Item), Entry.Module, false);
}

String TIDEServices::GetBaseRegistryKey() { return State().Options().RegistryKey; }

int TIDEServices::AddImages(TCustomImageList* AImages, const String& Ident) {
  return State().Menus.AddImages(AImages, Ident);
}

void TIDEServices::AddActionMenu(const String& AName, TBasicAction* Action, TMenuItem* AMenuItem,
                                 bool IsAfter, bool IsChild) {
  State().Menus.AddActionMenu(AName, Action, AMenuItem, IsAfter, IsChild);
}

DelphiInterface<IOTAModule> TIDEServices::FindModule(const String& FileName) {
  TStandInState& S = State();
  String Name = IDEFileName(FileName);
  if (Name.empty()) return nullptr;
  Name = ExpandFileName(Name);
  if (TProjectModule* P = S.Projects.Find(Name)) return DelphiInterface<IOTAModule>(P);
  if (TProjectGroup* G = S.Projects.Group(); G && SameText(G->FileName(), Name))
    return DelphiInterface<IOTAModule>(G);
  return nullptr;
}

DelphiInterface<IOTAProjectGroup> TIDEServices::MainProjectGroup() {
  TStandInState& S = State();
  if (!S.Projects.Group()) return nullptr;
  return DelphiInterface<IOTAProjectGroup>(S.Projects.Group());
}

DelphiInterface<IOTAProject> TIDEServices::GetActiveProject() {
  TStandInState& S = State();
  if (!S.Projects.Active()) return nullptr;
  return DelphiInterface<IOTAProject>(S.Projects.Active());
}

int TIDEServices::GetPackageCount() { return static_cast<int>(State().Loader.Packages().Count()); }

DelphiInterface<IOTAPackageInfo> TIDEServices::GetPackage(int Index) {
  TStandInState& S = State();
  if (Index < 0 || Index >= static_cast<int>(S.Loader.Packages().Count()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return DelphiInterface<IOTAPackageInfo>(S.Loader.Packages().Reported(static_cast<size_t>(Index)));
}

bool TIDEServices::LoadPackage(const String& FileName) {
  return State().Loader.LoadPackage(FileName, true);
}

bool TIDEServices::UnloadPackage(const String& FileName) {
  return State().Loader.UnloadPackage(FileName, true);
}

int TIDEServices::AddPluginInfo(const String& ATitle, const String& ADescription, HBITMAP AImage,
                                bool, const String&, const String&) {
  TStandInState& S = State();
  TAboutEntry Entry;
  Entry.Title = ATitle;
  Entry.Description = ADescription;
  Entry.Image = CopyBitmap(AImage);
  int Index = S.About.Add(Entry, S.CurrentModule());
  S.About.Find(Index)->Item.Index = Index;
  S.AddTrace(TTraceKind::AboutAdd, ATitle, IntToStr(Index));
  return Index;
}

void TIDEServices::RemovePluginInfo(int Index) {
  TStandInState& S = State();
  TRegistrationTable<TAboutEntry>::TEntry Entry;
  bool Found = S.About.Take(Index, Entry);
  S.AddTrace(TTraceKind::AboutRemove, Found ? Entry.Item.Title : IntToStr(Index), IntToStr(Index),
             Found);
}

void TIDEServices::AddTitleMessage(const String& MessageStr) {
  State().ShowConsole("[Messages] " + MessageStr);
}

void TSplashServices::AddPluginBitmap(const String& ACaption, HBITMAP ABitmap, bool, const String&,
                                      const String&) {
  if (!FState) throw EIDECommandError("The IDE has shut down.");
  FState->Splash.push_back({ACaption, CopyBitmap(ABitmap)});
  FState->AddTrace(TTraceKind::SplashAdd, ACaption, "");
}
