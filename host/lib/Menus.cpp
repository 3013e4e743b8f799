#include "Menus.h"

#include "System.SysUtils.Strings.h"

namespace {

// Drops a single '&' and turns "&&" into one '&': "&Add to Project..." gives "Add to Project...",
// and "A && B" gives "A & B". An '&' at the very end is dropped too.
String WithoutAccelerator(const String& Caption) {
  String Result;
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] == '&') {
      if (I + 1 < Caption.size() && Caption[I + 1] == '&') Result += '&', ++I;
      continue;
    }
    Result += Caption[I];
  }
  return Result;
}

// Searches depth first, testing an item before its children, and the first match wins. The
// component name matches as well, so both "Build" and "ProjectBuildItem" find the same item. Root
// itself is not tested.
TMenuItem* FindByCaption(TMenuItem* Root, const String& Caption) {
  for (int I = 0; I < Root->GetCount(); ++I) {
    TMenuItem* Item = Root->GetItem(I);
    if (SameText(WithoutAccelerator(Item->GetCaption()), Caption) ||
        SameText(Item->GetName(), Caption))
      return Item;
    if (TMenuItem* Found = FindByCaption(Item, Caption)) return Found;
  }
  return nullptr;
}

// Lists a parent directly before its children, so that the flat list together with Depth is enough
// to rebuild the tree. The children of the Item first passed in get the Depth passed in.
void Walk(TMenuItem* Item, int Depth, std::vector<TMenuEntry>& Out) {
  for (int I = 0; I < Item->GetCount(); ++I) {
    TMenuItem* Child = Item->GetItem(I);
    Out.push_back({Child->GetCaption(), Child->GetName(), Child->GetEnabled(),
                   Child->GetImageIndex(), Depth});
    Walk(Child, Depth + 1, Out);
  }
}

// The IDE's own images, so that an add-in's first image does not sit at 0.
constexpr int IDEImageCount = 4;

}  // namespace

// Root itself does not count as held, and a null Item gives false.
bool MenuHolds(TMenuItem* Root, const TMenuItem* Item) {
  for (int I = 0; I < Root->GetCount(); ++I)
    if (Root->GetItem(I) == Item || MenuHolds(Root->GetItem(I), Item)) return true;
  return false;
}

void TIDEMenus::Build() {
  FMainMenu = std::make_unique<TMenuItem>();
  FMainMenu->SetName("MainMenu1");
  FImages = std::make_unique<TImageList>();
  for (int I = 0; I < IDEImageCount; ++I) {
    TPixelImage Blank;
    Blank.Width = Blank.Height = 16;
    Blank.Pixels.assign(256, 0xFF808080u + static_cast<uint32_t>(I));
    FImages->AddImage(Blank);
  }
  struct TDef {
    const char* Menu;
    const char* Name;
    const char* Caption;
    bool NeedsProject;
    int Image;
  };
  static const TDef Defs[] = {
      {"FileMenu", "FileOpenProjectItem", "Open &Project...", false, 0},
      {"FileMenu", "FileCloseAllItem", "C&lose All", false, -1},
      {"ProjectMenu", "ProjectAddItem", "&Add to Project...", true, 1},
      {"ProjectMenu", "ProjectRemoveItem", "&Remove from Project...", true, -1},
      {"ProjectMenu", "ProjectBuildItem", "&Build", true, 2},
      {"ProjectMenu", "ProjectOptionsItem", "&Options...", true, 3},
  };
  auto AddMenu = [this](const char* Name, const char* Caption) {
    auto* Item = new TMenuItem();
    Item->SetName(Name);
    Item->SetCaption(Caption);
    FMainMenu->Add(Item);
    return Item;
  };
  TMenuItem* FileMenu = AddMenu("FileMenu", "&File");
  TMenuItem* ProjectMenu = AddMenu("ProjectMenu", "&Project");
  for (const TDef& D : Defs) {
    auto Action = std::make_unique<TAction>();
    Action->SetName(String(D.Name).substr(0, String(D.Name).size() - 4) + "Command");
    Action->SetCaption(D.Caption);
    Action->SetImageIndex(D.Image);
    if (D.NeedsProject)
      Action->OnUpdate = [this](TObject* Sender) {
        static_cast<TAction*>(Sender)->SetEnabled(FProjects.Active() != nullptr);
      };
    Action->OnExecute = [](TObject*) {};
    auto* Item = new TMenuItem();
    Item->SetName(D.Name);
    Item->SetAction(Action.get());
    (String(D.Menu) == "FileMenu" ? FileMenu : ProjectMenu)->Add(Item);
    FIDEActions.push_back(std::move(Action));
  }
}

int TIDEMenus::AddImages(TCustomImageList* AImages, const String& Ident) {
  int First = FImages->GetCount();
  int Count = AImages ? AImages->GetCount() : 0;
  for (int I = 0; I < Count; ++I) FImages->AddImage(AImages->GetImage(I));
  FEvents.Trace(TTraceKind::ImagesAdd, Ident, IntToStr(First) + "+" + IntToStr(Count), true);
  return First;
}

void TIDEMenus::AddActionMenu(const String& AName, TBasicAction* Action, TMenuItem* AMenuItem,
                              bool IsAfter, bool IsChild) {
  const String Where = String(IsChild ? "child" : IsAfter ? "after" : "before") + " " + AName;
  TMenuItem* Target = FMainMenu->Find(AName);
  bool OwnedByIDE = false;
  if (!AMenuItem && Action) {
    AMenuItem = new TMenuItem();
    AMenuItem->SetAction(Action);
    OwnedByIDE = true;
  }
  String Caption = AMenuItem ? AMenuItem->GetCaption() : "";
  if (!Target || !AMenuItem) {
    FEvents.Trace(TTraceKind::MenuInsert, Caption, Where, false);
    if (OwnedByIDE) delete AMenuItem;
    return;
  }
  if (Action && AMenuItem->GetAction() != Action) AMenuItem->SetAction(Action);
  if (IsChild) {
    Target->Insert(IsAfter ? Target->GetCount() : 0, AMenuItem);
  } else {
    TMenuItem* Parent = Target->GetParent();
    if (AMenuItem->GetParent()) AMenuItem->GetParent()->Remove(AMenuItem);
    Parent->Insert(Parent->IndexOf(Target) + (IsAfter ? 1 : 0), AMenuItem);
  }
  FInsertedItems.push_back({AMenuItem, FCalls.Current(), OwnedByIDE});
  FEvents.Trace(TTraceKind::MenuInsert, AMenuItem->GetCaption(), Where, true);
}

// Gives nullptr for the IDE's own items, as they are never recorded.
TLoadedPackage* TIDEMenus::ModuleOfItem(TMenuItem* Item) const {
  for (const TInsertedItem& I : FInsertedItems)
    if (I.Item == Item) return I.Module;
  return nullptr;
}

std::vector<TMenuEntry> TIDEMenus::ProjectMenu() {
  TMenuItem* Menu = FMainMenu->Find("ProjectMenu");
  std::vector<TMenuEntry> Result;
  if (!Menu) return Result;
  std::function<void(TMenuItem*)> Update = [&](TMenuItem* Parent) {
    for (int I = 0; I < Parent->GetCount(); ++I) {
      TMenuItem* Item = Parent->GetItem(I);
      if (TBasicAction* Action = Item->GetAction())
        FCalls.Call(ModuleOfItem(Item), [Action] { Action->Update(); });
      Update(Item);
    }
  };
  Update(Menu);
  Walk(Menu, 0, Result);
  return Result;
}

void TIDEMenus::InvokeMenu(const String& Caption) {
  TMenuItem* Item = FindByCaption(FMainMenu.get(), WithoutAccelerator(Trim(Caption)));
  if (!Item) throw EIDECommandError("There is no menu command \"" + Caption + "\".");
  TBasicAction* Action = Item->GetAction();
  if (!Action && Item->GetCount() > 0)
    throw EIDECommandError("\"" + WithoutAccelerator(Item->GetCaption()) +
                           "\" is a menu, not a command; choose one of its items.");
  if (!Action) return;
  TLoadedPackage* Module = ModuleOfItem(Item);
  FCalls.Call(Module, [Action] { Action->Update(); });
  if (!Item->GetEnabled())
    throw EIDECommandError("The menu command \"" + WithoutAccelerator(Item->GetCaption()) +
                           "\" is disabled.");
  FCalls.Call(Module, [Action] { Action->Execute(); });
}

void TIDEMenus::ForgetModule(const TLoadedPackage* Module,
                             const std::function<void(const String&)>& Report,
                             const std::function<void(TMenuItem*)>& Bury) {
  for (auto It = FInsertedItems.begin(); It != FInsertedItems.end();) {
    if (It->Module != Module) {
      ++It;
      continue;
    }
    // The module may already have freed its item, so the pointer is looked up in the menu before
    // it is dereferenced.
    if (MenuHolds(FMainMenu.get(), It->Item)) {
      Report("menu item \"" + It->Item->GetCaption() + "\"");
      // The item belongs to the module's heap; take it out of the menu so the
      // menu never touches it again.
      if (It->OwnedByIDE) {
        It->Item->SetAction(nullptr);
        delete It->Item;
      } else if (It->Item->GetParent()) {
        It->Item->GetParent()->Remove(It->Item);
        Bury(It->Item);
      }
    }
    // The record goes even when the item was no longer in the menu, so no entry keeps pointing to
    // the unloaded module.
    It = FInsertedItems.erase(It);
  }
}

void TIDEMenus::Clear() {
  // Items made by modules have to come out before the menu is reset, or they would be freed with
  // it. The IDE's actions go last, since its menu items point to them until the menu is gone.
  for (const TInsertedItem& I : FInsertedItems)
    if (!I.OwnedByIDE && MenuHolds(FMainMenu.get(), I.Item)) I.Item->GetParent()->Remove(I.Item);
  FInsertedItems.clear();
  FMainMenu.reset();
  FImages.reset();
  FIDEActions.clear();
}
