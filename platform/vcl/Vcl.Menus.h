#pragma once
// Menu items form a tree. An item bound to an action takes its caption, image
// and enabled state from it. Freeing an item takes it out of its parent.
#include <vector>

#include "Vcl.ActnList.h"

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner = nullptr);
  ~TMenuItem() override;  // leaves its parent, frees its children

  String GetCaption() const;  // the action's caption when bound
  void SetCaption(const String& Value);
  int GetImageIndex() const;
  void SetImageIndex(int Value);
  bool GetEnabled() const;
  void SetEnabled(bool Value);
  TBasicAction* GetAction() const { return FAction; }
  void SetAction(TBasicAction* Value);

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TMenuItem* GetItem(int Index) const { return FItems.at(Index); }
  TMenuItem* GetParent() const { return FParent; }
  int IndexOf(const TMenuItem* Item) const;
  void Insert(int Index, TMenuItem* Item);  // Item leaves its old parent first
  void Add(TMenuItem* Item);
  void Remove(TMenuItem* Item);  // does not free it
  // Depth-first search by component name, without regard to case.
  TMenuItem* Find(const String& AName);
  // Runs the action's update handler, then its execute handler if enabled.
  void Click();
  // Called by the bound action.
  void ActionChanged();
  void ActionFreed();

 private:
  String FCaption;
  int FImageIndex = -1;
  bool FEnabled = true;
  TBasicAction* FAction = nullptr;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
};
