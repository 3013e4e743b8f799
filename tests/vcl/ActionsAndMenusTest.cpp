/*
 * Checks who frees components and menu items, how an action drives its handlers, and how a menu
 * item follows its action. Two kinds of lifetime meet here: a component owner frees what it owns,
 * while a parent menu item frees the children that have no owner. An action runs its update
 * handler first and its execute handler after that, if the update left it enabled; a click on a
 * bound item takes the same path.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "System.Classes.Component.h"
#include "Vcl.ActnList.h"
#include "Vcl.Menus.h"

namespace {

// A menu like the IDE's Project menu: Project > [Add, Options, Build].
struct ProjectMenu {
  // Held by value, so the whole tree goes with it: Root frees Project, which frees its three
  // items, as none of them has an owner.
  TMenuItem Root;
  TMenuItem* Project = new TMenuItem();
  TMenuItem* Add = new TMenuItem();
  TMenuItem* Options = new TMenuItem();
  TMenuItem* Build = new TMenuItem();
  ProjectMenu() {
    Project->SetName("ProjectMenu");
    Add->SetName("ProjectAddItem");
    Options->SetName("ProjectOptionsItem");
    Build->SetName("ProjectBuildItem");
    Root.Add(Project);
    Project->Add(Add);
    Project->Add(Options);
    Project->Add(Build);
  }
  std::vector<TMenuItem*> Items() const {
    std::vector<TMenuItem*> Result;
    for (int I = 0; I < Project->GetCount(); ++I) Result.push_back(Project->GetItem(I));
    return Result;
  }
};

}  // namespace

TEST(VclComponent, OwnerFreesWhatItOwnsAndAnOwnedOneLeavesWhenFreedFirst) {
  auto Owner = std::make_unique<TComponent>();
  auto* A = new TComponent(Owner.get());
  auto* B = new TComponent(Owner.get());
  A->SetName("Alpha");
  B->SetName("Beta");
  EXPECT_EQ(Owner->GetComponentCount(), 2);
  EXPECT_EQ(Owner->FindComponent("ALPHA"), A);
  delete A;
  EXPECT_EQ(Owner->GetComponentCount(), 1);
  EXPECT_EQ(Owner->FindComponent("Alpha"), nullptr);
  Owner.reset();  // frees B; under the sanitizer a double free would show
}

TEST(VclAction, HandlersGetTheActionAsSenderAndADisabledActionDoesNotExecute) {
  TAction Action;
  EXPECT_FALSE(Action.Update());
  EXPECT_FALSE(Action.Execute());

  std::vector<std::string> Calls;
  bool EnableOnUpdate = false;
  Action.OnUpdate = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Action);
    Calls.push_back("update");
    Action.SetEnabled(EnableOnUpdate);
  };
  Action.OnExecute = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Action);
    Calls.push_back("execute");
  };
  // The update handler runs inside Execute and disables the action, so the execute handler is not
  // reached.
  EXPECT_FALSE(Action.Execute());
  EXPECT_EQ(Calls, (std::vector<std::string>{"update"}));
  EnableOnUpdate = true;
  // The action is still disabled when this call starts; its update enables it in time. The list
  // then holds the earlier update and the two new entries.
  EXPECT_TRUE(Action.Execute());
  EXPECT_EQ(Calls, (std::vector<std::string>{"update", "update", "execute"}));
}

TEST(VclMenuItem, ABoundItemFollowsItsActionAndKeepsTheLastStateWhenTheActionGoes) {
  auto Action = std::make_unique<TAction>();
  Action->SetCaption("Package Velmoran");
  TMenuItem Item;
  Item.SetCaption("own caption");
  Item.SetAction(Action.get());
  EXPECT_EQ(Item.GetCaption(), "Package Velmoran");
  Action->SetImageIndex(7);
  Action->SetEnabled(false);
  Action->SetCaption("Renamed");
  EXPECT_EQ(Item.GetImageIndex(), 7);
  EXPECT_FALSE(Item.GetEnabled());
  EXPECT_EQ(Item.GetCaption(), "Renamed");

  // The item must drop its pointer to the freed action but keep the values it last took over.
  Action.reset();
  EXPECT_EQ(Item.GetAction(), nullptr);
  EXPECT_EQ(Item.GetCaption(), "Renamed");
  EXPECT_EQ(Item.GetImageIndex(), 7);
  EXPECT_FALSE(Item.GetEnabled());
}

TEST(VclMenuItem, ClickUpdatesThenExecutesOnlyWhenEnabled) {
  TAction Action;
  bool Active = false;
  int Executed = 0;
  Action.OnUpdate = [&](TObject*) { Action.SetEnabled(Active); };
  Action.OnExecute = [&](TObject*) { ++Executed; };
  TMenuItem Item;
  Item.SetAction(&Action);
  Item.Click();
  EXPECT_EQ(Executed, 0);
  EXPECT_FALSE(Item.GetEnabled());
  // Enabled by the update of this very click, though disabled before it.
  Active = true;
  Item.Click();
  EXPECT_EQ(Executed, 1);
}

TEST(VclMenuItem, InsertingBeforeAnItemAndFreeingTakesItOutOfTheMenu) {
  ProjectMenu Menu;
  EXPECT_EQ(Menu.Root.Find("projectoptionsitem"), Menu.Options);
  auto* New = new TMenuItem();
  // Options is at index 1, so the new item lands between Add and Options.
  Menu.Project->Insert(Menu.Project->IndexOf(Menu.Options), New);
  EXPECT_EQ(Menu.Items(), (std::vector<TMenuItem*>{Menu.Add, New, Menu.Options, Menu.Build}));
  EXPECT_EQ(New->GetParent(), Menu.Project);
  delete New;
  EXPECT_EQ(Menu.Items(), (std::vector<TMenuItem*>{Menu.Add, Menu.Options, Menu.Build}));
}

TEST(VclMenuItem, ABadInsertRaisesAndChangesNothing) {
  ProjectMenu Menu;
  TMenuItem Outside;
  EXPECT_THROW(Menu.Project->Insert(0, Menu.Project), EListError);
  EXPECT_THROW(Menu.Options->Insert(0, Menu.Project), EListError);  // its own ancestor
  EXPECT_THROW(Menu.Project->Insert(9, &Outside), EListError);
  EXPECT_EQ(Outside.GetParent(), nullptr);
  // An item moving from another parent stays where it was.
  TMenuItem Other;
  auto* Moving = new TMenuItem();
  Other.Add(Moving);
  // The menu has three items, so 4 lies past even the place after the last one. The check has to
  // come before Moving is taken out of Other, or a refused insert would lose it.
  EXPECT_THROW(Menu.Project->Insert(4, Moving), EListError);
  EXPECT_EQ(Moving->GetParent(), &Other);
  EXPECT_EQ(Menu.Items(), (std::vector<TMenuItem*>{Menu.Add, Menu.Options, Menu.Build}));
}

TEST(VclMenuItem, AParentFreesItsChildrenButNotThoseAComponentOwns) {
  TComponent Owner;
  // The owner is declared outside the block and so outlives the parent menu; it frees this item at
  // the end of the test.
  auto* Owned = new TMenuItem(&Owner);
  {
    TMenuItem Parent;
    Parent.Add(new TMenuItem());
    Parent.Add(Owned);
  }
  EXPECT_EQ(Owned->GetParent(), nullptr);
  EXPECT_EQ(Owner.GetComponentCount(), 1);
}
