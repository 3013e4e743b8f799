/*
 * Keeps ownership lists in step with object lifetimes: construction enters a component in its
 * owner's list, destruction first deletes what it owns and then leaves that list. The destructor's
 * loop ends only because each deleted child removes itself from FComponents.
 */
#include "System.Classes.Component.h"

#include <algorithm>

#include "System.SysUtils.Strings.h"

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  while (!FComponents.empty()) delete FComponents.back();  // each removes itself
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  for (TComponent* C : FComponents)
    if (SameText(C->GetName(), AName)) return C;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) { FComponents.push_back(AComponent); }

void TComponent::RemoveComponent(TComponent* AComponent) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent),
                    FComponents.end());
}
