#include "ModuleLoader.h"

#include "System.SysUtils.Files.h"
#include "Winapi.Windows.h"

namespace {

using TEntryPoint = void (*)();

TEntryPoint Symbol(HMODULE Handle, const char* Name) {
  return reinterpret_cast<TEntryPoint>(ModuleSymbol(Handle, Name));
}

}  // namespace

void Bury(const void* Leftover) {
  static auto* Graveyard = new std::vector<const void*>();
  Graveyard->push_back(Leftover);
}

void OpenModule(TLoadedPackage& Package) {
  String HostPath = HostPathOf(Package.FileName);
  String Why;
  HMODULE Handle = LoadModuleFile(HostPath, Why);
  if (!Handle) throw EPackageError(Why.empty() ? "The module could not be loaded." : Why);
  RegisterModuleFileName(Handle, Package.FileName);
  Package.Handle = Handle;
}

void RegisterModule(TLoadedPackage& Package, TModuleCalls& Calls) {
  if (TEntryPoint Register = Symbol(Package.Handle, "Register"))
    Calls.Call(&Package, [Register] { Register(); });
}

void FinalizeModule(TLoadedPackage& Package, TModuleCalls& Calls,
                    const std::function<void(TLoadedPackage&)>& Leftovers) {
  Package.Finalizing = true;
  if (TEntryPoint Finalize = Symbol(Package.Handle, "Finalize"))
    Calls.Call(&Package, [Finalize] { Finalize(); });
  Calls.Flush(&Package);
  Leftovers(Package);
  HMODULE Handle = Package.Handle;
  Package.Handle = nullptr;
  UnloadModuleFile(Handle);
  UnregisterModuleFileName(Handle);
}
