#include "uPackageVelmoran.ApiHelper.h"

namespace {

// Fills an empty cache from the IDE's service provider. A miss leaves the cache
// empty, so the service is asked for again next time (the IDE may offer it later).
template <class T>
const DelphiInterface<T>& Fetch(DelphiInterface<T>& Cache) {
  if (!Cache) Supports<T>(BorlandIDEServices, Cache);
  return Cache;
}

}  // namespace

TServiceContainer::~TServiceContainer() {
  FNTAServices.Release();
  FOTAAboutBoxServices.Release();
  FOTAModuleServices.Release();
  FOTAPackageServices.Release();
  FOTAServices.Release();
  FOTAMessageServices.Release();
}

DelphiInterface<IOTAAboutBoxServices> TServiceContainer::GetOTAAboutBoxServices() {
  return Fetch(FOTAAboutBoxServices);
}

DelphiInterface<IOTAModuleServices> TServiceContainer::GetOTAModuleServices() {
  return Fetch(FOTAModuleServices);
}

DelphiInterface<IOTAPackageServices> TServiceContainer::GetOTAPackageServices() {
  return Fetch(FOTAPackageServices);
}

DelphiInterface<IOTAServices> TServiceContainer::GetOTAServices() { return Fetch(FOTAServices); }

DelphiInterface<INTAServices> TServiceContainer::GetNTAServices() { return Fetch(FNTAServices); }

DelphiInterface<IOTAMessageServices> TServiceContainer::GetOTAMessageServices() {
  return Fetch(FOTAMessageServices);
}

DelphiInterface<IServiceContainer> CreateServiceContainer() {
  return DelphiInterface<IServiceContainer>(new TServiceContainer());
}
