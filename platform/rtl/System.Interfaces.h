#pragma once
// COM-style interfaces: intrusive reference counting, an object destroyed when
// its last counted reference goes. Interface conversion ("as") is a checked cast
// that raises EIntfCastError; Supports is the unchecked test.
#include <utility>

#include "System.SysUtils.Exceptions.h"

struct IInterface {
  virtual int _AddRef() = 0;
  virtual int _Release() = 0;

 protected:
  virtual ~IInterface() = default;
};

// Base of every reference-counted implementation. Destroys itself when the count
// drops to 0, so releasing the only reference runs the destructor right there.
class TInterfacedObject : public virtual IInterface {
 public:
  int _AddRef() override { return ++FRefCount; }
  int _Release() override {
    int Count = --FRefCount;
    if (Count == 0) delete this;
    return Count;
  }
  int GetRefCount() const { return FRefCount; }

 protected:
  ~TInterfacedObject() override = default;

 private:
  int FRefCount = 0;
};

// A counted reference to an interface.
template <class T>
class DelphiInterface {
 public:
  DelphiInterface() = default;
  DelphiInterface(std::nullptr_t) {}
  DelphiInterface(T* P) : FIntf(P) {
    if (FIntf) FIntf->_AddRef();
  }
  DelphiInterface(const DelphiInterface& O) : DelphiInterface(O.FIntf) {}
  DelphiInterface(DelphiInterface&& O) noexcept : FIntf(std::exchange(O.FIntf, nullptr)) {}
  template <class U>
  DelphiInterface(const DelphiInterface<U>& O) : DelphiInterface(static_cast<T*>(O.get())) {}
  ~DelphiInterface() { Release(); }
  DelphiInterface& operator=(DelphiInterface O) noexcept {
    std::swap(FIntf, O.FIntf);
    return *this;
  }
  // Drops the reference now (the object may be destroyed during this call).
  void Release() {
    if (T* P = std::exchange(FIntf, nullptr)) P->_Release();
  }
  T* get() const { return FIntf; }
  T* operator->() const { return FIntf; }
  T& operator*() const { return *FIntf; }
  explicit operator bool() const { return FIntf != nullptr; }
  bool operator==(std::nullptr_t) const { return FIntf == nullptr; }

 private:
  T* FIntf = nullptr;
};

// Unchecked conversion: true and a reference when the object implements T.
template <class T, class S>
bool Supports(S* Source, DelphiInterface<T>& Out) {
  Out = DelphiInterface<T>(Source ? dynamic_cast<T*>(Source) : nullptr);
  return static_cast<bool>(Out);
}
template <class T, class S>
bool Supports(const DelphiInterface<S>& Source, DelphiInterface<T>& Out) {
  return Supports<T>(Source.get(), Out);
}

// Checked conversion: nil stays nil; an object lacking T raises EIntfCastError.
template <class T, class S>
DelphiInterface<T> InterfaceCast(S* Source) {
  if (!Source) return nullptr;
  T* Target = dynamic_cast<T*>(Source);
  if (!Target) throw EIntfCastError("Interface not supported");
  return DelphiInterface<T>(Target);
}
template <class T, class S>
DelphiInterface<T> InterfaceCast(const DelphiInterface<S>& Source) {
  return InterfaceCast<T>(Source.get());
}
