#pragma once
// Components: named objects that may own others and free them with themselves.
#include <vector>

#include "System.Classes.h"

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;  // frees the owned components, last first
  const String& GetName() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TComponent* GetOwner() const { return FOwner; }
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponent(int Index) const { return FComponents.at(Index); }
  TComponent* FindComponent(const String& AName) const;  // without regard to case

 private:
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  String FName;
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
};
