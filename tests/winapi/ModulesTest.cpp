/*
 * Checks how a loaded module's handle relates to addresses, file names and resources. Fixture
 * modules are loaded through TLoadedModule, and the answers are compared with the Windows form of
 * their host paths. Null and made-up handles cover the cases where no such module was loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Winapi.Windows.h"
#include "WinapiTestSupport.h"

using namespace winapi_test;

TEST(WinapiModules, AModuleIsFoundFromAnAddressInsideItAndNamedInZForm) {
  TLoadedModule Module(FixturePath("Versioned"));
  ASSERT_NE(Module.Handle(), nullptr) << Module.Error();
  void* Code = Module.Symbol("VelmoranFixtureModule");
  ASSERT_NE(Code, nullptr);

  EXPECT_EQ(ModuleFromAddress(Code), Module.Handle());
  // The path the module was loaded by, as Windows reports it.
  EXPECT_EQ(GetModuleFileName(Module.Handle()), WindowsName(FixturePath("Versioned")));
  EXPECT_EQ(ModuleFromAddress(nullptr), nullptr);
}

TEST(WinapiModules, TheNameTheIDEGaveAModuleWinsUntilItIsTakenBack) {
  TLoadedModule Module(FixturePath("NoVersion"));
  ASSERT_NE(Module.Handle(), nullptr) << Module.Error();
  // Taken before registering, since this is the name that must come back once the registration is
  // removed.
  const std::string HostName = GetModuleFileName(Module.Handle());

  RegisterModuleFileName(Module.Handle(), "C:\\Program Files\\Acme\\NoVersion.bpl");
  EXPECT_EQ(GetModuleFileName(Module.Handle()), "C:\\Program Files\\Acme\\NoVersion.bpl");
  // Resources still come from the file that is mapped, whatever it is called.
  std::vector<uint8_t> Data;
  EXPECT_TRUE(FindResourceData(Module.Handle(), RT_STRING, "7", Data));

  UnregisterModuleFileName(Module.Handle());
  EXPECT_EQ(GetModuleFileName(Module.Handle()), HostName);
}

TEST(WinapiModules, AHandleOfNoLoadedModuleHasNoNameAndNoResources) {
  // The address is real and not null, so the lookups cannot take the shortcut for a null handle,
  // which means the main program.
  static int NotAModule = 0;
  HMODULE Bogus = reinterpret_cast<HMODULE>(&NotAModule);
  EXPECT_EQ(GetModuleFileName(Bogus), "");
  std::vector<uint8_t> Data;
  EXPECT_FALSE(FindResourceData(Bogus, RT_STRING, "7", Data));
  EXPECT_EQ(LoadStr(Bogus, 7), "");
}

TEST(WinapiModules, TheMainProgramIsNamedByItsExecutable) {
  // Resolving the /proc link gives the real path of the running test, whatever directory it was
  // started from.
  const std::string Self = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(GetModuleFileName(nullptr), WindowsName(Self));
  EXPECT_EQ(GetModuleFileName(HInstance()), WindowsName(Self));
}
