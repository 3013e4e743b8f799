#include "uPackageVelmoran.Config.h"

#include "System.SysUtils.h"

TVelmoranConfig::TVelmoranConfig()
    : FListForbidden(std::make_unique<TStringList>()),
      FListRequired(std::make_unique<TStringList>()) {}

TVelmoranConfig::~TVelmoranConfig() {
  FListForbidden.reset();
  FListRequired.reset();
}

String TVelmoranConfig::SettingsFileName(const String& AFileName) {
  return ChangeFileExt(AFileName, ".velmrn");
}

void TVelmoranConfig::LoadFromFile(const String& AFileName) { FFileName = AFileName; }

void TVelmoranConfig::SaveToFile(const String& AFileName) { FFileName = AFileName; }

void TVelmoranConfig::SaveToFile() { SaveToFile(FFileName); }
