#pragma once
// The IDE's main menu, its image list and its own actions, with the items
// modules inserted. The IDE's own Project menu commands are enabled while a
// project is active, like the real ones.
#include <functional>
#include <memory>
#include <vector>

#include "IDEEvents.h"
#include "ModuleCalls.h"
#include "Projects.h"
#include "Vcl.ImgList.h"
#include "Vcl.Menus.h"

// Whether Item is anywhere below Root (only pointers are compared, so a freed
// item is never touched).
bool MenuHolds(TMenuItem* Root, const TMenuItem* Item);

class TIDEMenus {
 public:
  // Projects: whether one is active enables the IDE's own project commands.
  TIDEMenus(TIDEEvents& Events, TModuleCalls& Calls, const TProjectList& Projects)
      : FEvents(Events), FCalls(Calls), FProjects(Projects) {}

  // The IDE's own menus, actions and images, as a start makes them.
  void Build();
  // At shut-down: the IDE's own items go with the menu; items someone else
  // made stay theirs to free and are only taken out.
  void Clear();
  TMenuItem* MainMenu() const { return FMainMenu.get(); }
  TCustomImageList* Images() const { return FImages.get(); }

  // INTAServices.
  void AddActionMenu(const String& AName, TBasicAction* Action, TMenuItem* AMenuItem, bool IsAfter,
                     bool IsChild);
  int AddImages(TCustomImageList* AImages, const String& Ident);
  // Runs the update handlers, then lists the Project menu.
  std::vector<TMenuEntry> ProjectMenu();
  void InvokeMenu(const String& Caption);

  // Module is being unloaded: each item it inserted that is still in the menu
  // is reported (Report gets "menu item \"CAPTION\"") and taken out; one made
  // by the IDE is freed, one the module made goes to Bury, since its memory
  // belongs to the module.
  void ForgetModule(const TLoadedPackage* Module, const std::function<void(const String&)>& Report,
                    const std::function<void(TMenuItem*)>& Bury);

 private:
  struct TInsertedItem {
    TMenuItem* Item;
    TLoadedPackage* Module;
    bool OwnedByIDE;  // made by the IDE for an action handed without an item
  };
  TLoadedPackage* ModuleOfItem(TMenuItem* Item) const;

  TIDEEvents& FEvents;
  TModuleCalls& FCalls;
  const TProjectList& FProjects;
  std::unique_ptr<TMenuItem> FMainMenu;
  std::unique_ptr<TImageList> FImages;
  std::vector<std::unique_ptr<TAction>> FIDEActions;
  std::vector<TInsertedItem> FInsertedItems;
};
