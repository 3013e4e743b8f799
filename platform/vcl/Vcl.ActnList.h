#pragma once
// Actions: a command with caption, image and enabled state that menu items follow.
#include <vector>

#include "System.Classes.Component.h"

class TBasicAction : public TComponent {
 public:
  using TComponent::TComponent;
  ~TBasicAction() override;
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  // Runs OnExecute; false when there is none.
  virtual bool Execute();
  // Runs OnUpdate with the action as sender; false when there is none.
  virtual bool Update();
  // Clients (menu items) are told when the action changes or goes away.
  void RegisterChanges(class TMenuItem* Client);
  void UnRegisterChanges(class TMenuItem* Client);

 protected:
  void Change();

 private:
  std::vector<class TMenuItem*> FClients;
};

class TAction : public TBasicAction {
 public:
  using TBasicAction::TBasicAction;
  ~TAction() override;
  const String& GetCaption() const { return FCaption; }
  void SetCaption(const String& Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  // As the platform's actions do: the update handler runs first, and a
  // disabled action does not execute (false).
  bool Execute() override;

 private:
  String FCaption;
  int FImageIndex = -1;
  bool FEnabled = true;
  bool FVisible = true;
};
