/*
 * Answers the calls a module makes through the IDE's service objects by forwarding them to the
 * parts of the running IDE. The methods of TIDEServices reach those parts through Parts(), which
 * raises once Detach has cleared the pointer; the splash service makes the same test itself.
 * Notifiers and About box entries are stored together with the module whose code is making the
 * call, so that what a module leaves behind can be found when it unloads. Adding and removing them
 * here also leaves a trace event, refused and failed attempts included.
 */
#include "Services.h"

#include "FaultInjection.h"
#include "IDEFileName.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

// Copies the pixels, so the stored entry does not depend on the handle afterwards. A null handle,
// or one GetBitmapImage finds no image for, gives an empty TPixelImage instead of an error.
TPixelImage CopyBitmap(HBITMAP Bitmap) {
  const TPixelImage* Image = Bitmap ? GetBitmapImage(Bitmap) : nullptr;
  return Image ? *Image : TPixelImage{};
}

}  // namespace

TServiceParts& TIDEServices::Parts() {
  if (!FParts) throw EIDECommandError("The IDE has shut down.");
  return *FParts;
}

int TIDEServices::AddNotifier(const DelphiInterface<IOTAIDENotifier>& ANotifier) {
  TServiceParts& S = Parts();
  if (!ANotifier) throw EArgumentException("An IDE notifier must not be nil.");
  // A refusal returns before the table is touched, so no reference to the notifier is kept and the
  // caller gets RefusedRegistration as its index.
  if (FaultFailsAddNotifier("IDE")) {
    S.Events.Trace(TTraceKind::NotifierAdd, "IDE",
                   IntToStr(RefusedRegistration) + " (injected fault: not registered)", false);
    return RefusedRegistration;
  }
  // The current module is stored with the notifier; TStandInState::ModuleGoing later takes out by
  // module whatever was not removed.
  int Index = S.IDENotifiers.Add(ANotifier, S.Loader.Calls().Current());
  S.Events.Trace(TTraceKind::NotifierAdd, "IDE", IntToStr(Index), true);
  return Index;
}

void TIDEServices::RemoveNotifier(int Index) {
  TServiceParts& S = Parts();
  TRegistrationTable<DelphiInterface<IOTAIDENotifier>>::TEntry Entry;
  // Removed already (see TIDEModule::RemoveNotifier): nothing happens.
  if (S.IDENotifiers.WasRemoved(Index)) return;
  bool Found = S.IDENotifiers.Take(Index, Entry);
  // Traced before the release below, so that calls made by the add-in's destructor appear after
  // this event.
  S.Events.Trace(TTraceKind::NotifierRemove, "IDE", IntToStr(Index), Found);
  // The IDE lets its notifiers go during RemoveNotifier; the add-in's
  // teardown runs in that destructor.
  if (Found) S.Loader.Calls().Release(TakeNotifier(Entry.Item), Entry.Module, false);
}

String TIDEServices::GetBaseRegistryKey() { return Parts().Loader.Options().RegistryKey; }

int TIDEServices::AddImages(TCustomImageList* AImages, const String& Ident) {
  return Parts().Menus.AddImages(AImages, Ident);
}

void TIDEServices::AddActionMenu(const String& AName, TBasicAction* Action, TMenuItem* AMenuItem,
                                 bool IsAfter, bool IsChild) {
  Parts().Menus.AddActionMenu(AName, Action, AMenuItem, IsAfter, IsChild);
}

DelphiInterface<IOTAModule> TIDEServices::FindModule(const String& FileName) {
  TServiceParts& S = Parts();
  String Name = IDEFileName(FileName);
  // An empty name stops here, before expansion could turn it into some path.
  if (Name.empty()) return nullptr;
  Name = ExpandFileName(Name);
  if (TProjectModule* P = S.Projects.Find(Name)) return DelphiInterface<IOTAModule>(P);
  // The open group is tried only after the projects, and compared without regard to case.
  if (TProjectGroup* G = S.Projects.Group(); G && SameText(G->FileName(), Name))
    return DelphiInterface<IOTAModule>(G);
  return nullptr;
}

DelphiInterface<IOTAProjectGroup> TIDEServices::MainProjectGroup() {
  TServiceParts& S = Parts();
  if (!S.Projects.Group()) return nullptr;
  return DelphiInterface<IOTAProjectGroup>(S.Projects.Group());
}

DelphiInterface<IOTAProject> TIDEServices::GetActiveProject() {
  TServiceParts& S = Parts();
  if (!S.Projects.Active()) return nullptr;
  return DelphiInterface<IOTAProject>(S.Projects.Active());
}

int TIDEServices::GetPackageCount() { return static_cast<int>(Parts().Loader.Packages().Count()); }

DelphiInterface<IOTAPackageInfo> TIDEServices::GetPackage(int Index) {
  TServiceParts& S = Parts();
  // The range is checked in int, so -1 is caught before the cast below would make it a huge
  // size_t. With 3 packages, 0 to 2 pass and 3 raises.
  if (Index < 0 || Index >= static_cast<int>(S.Loader.Packages().Count()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return DelphiInterface<IOTAPackageInfo>(S.Loader.Packages().Reported(static_cast<size_t>(Index)));
}

bool TIDEServices::LoadPackage(const String& FileName) {
  return Parts().Loader.LoadPackage(FileName, true);
}

bool TIDEServices::UnloadPackage(const String& FileName) {
  return Parts().Loader.UnloadPackage(FileName, true);
}

int TIDEServices::AddPluginInfo(const String& ATitle, const String& ADescription, HBITMAP AImage,
                                bool, const String&, const String&) {
  TServiceParts& S = Parts();
  TAboutEntry Entry;
  Entry.Title = ATitle;
  Entry.Description = ADescription;
  Entry.Image = CopyBitmap(AImage);
  int Index = S.About.Add(Entry, S.Loader.Calls().Current());
  // The index exists only once Add has returned, so it is written into the stored entry
  // afterwards; AboutEntries hands it out from there.
  S.About.Find(Index)->Item.Index = Index;
  S.Events.Trace(TTraceKind::AboutAdd, ATitle, IntToStr(Index), true);
  return Index;
}

void TIDEServices::RemovePluginInfo(int Index) {
  TServiceParts& S = Parts();
  TRegistrationTable<TAboutEntry>::TEntry Entry;
  // An index that is not in the table changes nothing but is still traced: an unknown 7 gives "7"
  // as both subject and detail, with Ok false.
  bool Found = S.About.Take(Index, Entry);
  S.Events.Trace(TTraceKind::AboutRemove, Found ? Entry.Item.Title : IntToStr(Index),
                 IntToStr(Index), Found);
}

void TIDEServices::AddTitleMessage(const String& MessageStr) {
  Parts().Events.Console("[Messages] " + MessageStr);
}

void TSplashServices::AddPluginBitmap(const String& ACaption, HBITMAP ABitmap, bool, const String&,
                                      const String&) {
  // No index is returned for a splash entry, so it cannot be taken back singly; the list is
  // cleared when the IDE quits.
  if (!FParts) throw EIDECommandError("The IDE has shut down.");
  FParts->Splash.push_back({ACaption, CopyBitmap(ABitmap)});
  FParts->Events.Trace(TTraceKind::SplashAdd, ACaption, "", true);
}
