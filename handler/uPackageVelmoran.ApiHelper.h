#pragma once
// The one door to the IDE's services (all but the splash screen, which is a
// global of its own). The add-in object creates the container; the IDE notifier
// and the package handler share it by counted reference.
//
// A service is fetched from BorlandIDEServices the first time it is asked for
// and kept until the container goes. A service the IDE does not offer is not
// reported: the getter returns an empty reference, and the next call asks the
// IDE again rather than remembering the absence.
#include "System.Interfaces.h"
#include "ToolsAPI.h"

struct IServiceContainer : virtual IInterface {
  virtual DelphiInterface<IOTAAboutBoxServices> GetOTAAboutBoxServices() = 0;
  virtual DelphiInterface<IOTAModuleServices> GetOTAModuleServices() = 0;
  virtual DelphiInterface<IOTAPackageServices> GetOTAPackageServices() = 0;
  virtual DelphiInterface<IOTAServices> GetOTAServices() = 0;
  virtual DelphiInterface<INTAServices> GetNTAServices() = 0;
  virtual DelphiInterface<IOTAMessageServices> GetOTAMessageServices() = 0;

 protected:
  ~IServiceContainer() override = default;
};

class TServiceContainer : public TInterfacedObject, public virtual IServiceContainer {
 public:
  TServiceContainer() = default;
  TServiceContainer(const TServiceContainer&) = delete;
  TServiceContainer& operator=(const TServiceContainer&) = delete;

  DelphiInterface<IOTAAboutBoxServices> GetOTAAboutBoxServices() override;
  DelphiInterface<IOTAModuleServices> GetOTAModuleServices() override;
  DelphiInterface<IOTAPackageServices> GetOTAPackageServices() override;
  DelphiInterface<IOTAServices> GetOTAServices() override;
  DelphiInterface<INTAServices> GetNTAServices() override;
  DelphiInterface<IOTAMessageServices> GetOTAMessageServices() override;

 protected:
  // Only the last counted reference destroys the container.
  ~TServiceContainer() override;

 private:
  DelphiInterface<INTAServices> FNTAServices;
  DelphiInterface<IOTAAboutBoxServices> FOTAAboutBoxServices;
  DelphiInterface<IOTAModuleServices> FOTAModuleServices;
  DelphiInterface<IOTAPackageServices> FOTAPackageServices;
  DelphiInterface<IOTAServices> FOTAServices;
  DelphiInterface<IOTAMessageServices> FOTAMessageServices;
};

// A new, empty container (nothing is fetched until a getter asks).
DelphiInterface<IServiceContainer> CreateServiceContainer();

// A service about to be called: an empty one raises an Exception naming it, so
// the call fails with an error the IDE can show rather than a null dereference.
//   OfferedService(GetOTAServices(), "IOTAServices")->AddNotifier(N)
template <class T>
DelphiInterface<T> OfferedService(DelphiInterface<T> Service, const char* Name) {
  if (!Service) throw Exception(String("The IDE does not offer ") + Name);
  return Service;
}
