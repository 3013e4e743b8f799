/*
 * Links commands to the menu items that show them: items register as clients, and a changed
 * property or the end of the action is passed on to them. Executing a TAction refreshes it through
 * its update handler first.
 */
#include "Vcl.ActnList.h"

#include <algorithm>

#include "Vcl.Menus.h"

TBasicAction::~TBasicAction() {
  // A client may unregister itself while being told, so work on a copy.
  std::vector<TMenuItem*> Clients;
  // The swap leaves FClients empty, so an UnRegisterChanges call made from ActionFreed finds
  // nothing to erase.
  Clients.swap(FClients);
  for (TMenuItem* Client : Clients) Client->ActionFreed();
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterChanges(TMenuItem* Client) {
  if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end())
    FClients.push_back(Client);
}

void TBasicAction::UnRegisterChanges(TMenuItem* Client) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}

void TBasicAction::Change() {
  // Copied because a client that registers or unregisters from ActionChanged would otherwise
  // invalidate the loop.
  std::vector<TMenuItem*> Clients = FClients;
  for (TMenuItem* Client : Clients) Client->ActionChanged();
}

TAction::~TAction() = default;

bool TAction::Execute() {
  Update();
  // Tested only after Update, because OnUpdate may call SetEnabled.
  if (!FEnabled) return false;
  return TBasicAction::Execute();
}

void TAction::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Change();
}

void TAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Change();
}

void TAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Change();
}

void TAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Change();
}
