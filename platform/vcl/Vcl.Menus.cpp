#include "Vcl.Menus.h"

#include <algorithm>

#include "System.SysUtils.Strings.h"

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = nullptr;
  // Children are freed with the item unless a component owner frees them; each
  // child leaves this item as it goes.
  while (!FItems.empty()) {
    TMenuItem* Child = FItems.back();
    if (Child->GetOwner()) {
      FItems.pop_back();
      Child->FParent = nullptr;
    } else {
      delete Child;
    }
  }
  if (FParent) FParent->Remove(this);
}

String TMenuItem::GetCaption() const {
  if (auto* A = dynamic_cast<TAction*>(FAction)) return A->GetCaption();
  return FCaption;
}

void TMenuItem::SetCaption(const String& Value) { FCaption = Value; }

int TMenuItem::GetImageIndex() const {
  if (auto* A = dynamic_cast<TAction*>(FAction)) return A->GetImageIndex();
  return FImageIndex;
}

void TMenuItem::SetImageIndex(int Value) { FImageIndex = Value; }

bool TMenuItem::GetEnabled() const {
  if (auto* A = dynamic_cast<TAction*>(FAction)) return A->GetEnabled();
  return FEnabled;
}

void TMenuItem::SetEnabled(bool Value) { FEnabled = Value; }

void TMenuItem::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction) {
    FAction->RegisterChanges(this);
    ActionChanged();
  }
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item || Item == this) throw EListError("Menu item cannot be inserted");
  for (TMenuItem* P = this; P; P = P->FParent)
    if (P == Item) throw EListError("Menu item cannot be inserted into itself");
  // Checked before the item leaves its old parent, so a refused insert moves nothing.
  int CountWithout = GetCount() - (Item->FParent == this ? 1 : 0);
  if (Index < 0 || Index > CountWithout)
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  if (Item->FParent) Item->FParent->Remove(Item);
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Add(TMenuItem* Item) { Insert(GetCount(), Item); }

void TMenuItem::Remove(TMenuItem* Item) {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It == FItems.end()) return;
  FItems.erase(It);
  Item->FParent = nullptr;
}

TMenuItem* TMenuItem::Find(const String& AName) {
  for (TMenuItem* Child : FItems) {
    if (SameText(Child->GetName(), AName)) return Child;
    if (TMenuItem* Found = Child->Find(AName)) return Found;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (!FAction) return;
  // A TAction updates itself and checks its enabled state as it executes.
  if (dynamic_cast<TAction*>(FAction)) {
    FAction->Execute();
    return;
  }
  FAction->Update();
  if (GetEnabled()) FAction->Execute();
}

void TMenuItem::ActionChanged() {
  // The bound state is read through the action, so there is nothing to copy;
  // keep the item's own values in step for when the action goes away.
  if (auto* A = dynamic_cast<TAction*>(FAction)) {
    FCaption = A->GetCaption();
    FImageIndex = A->GetImageIndex();
    FEnabled = A->GetEnabled();
  }
}

void TMenuItem::ActionFreed() { FAction = nullptr; }
