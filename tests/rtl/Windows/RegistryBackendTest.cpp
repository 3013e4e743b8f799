// The Windows build keeps the hive in the system's registry, below a volatile
// key of the process's own under HKEY_CURRENT_USER\Software: nothing of it
// may reach the user's own keys, the key must go when the process ends in
// order, and one left by a process that was killed must go at the next start.
#include <gtest/gtest.h>

#include <algorithm>

#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.PrivateRoot.h"
// After the registry's headers, which bring in <windows.h> first.
#include "ProcessStart.h"

#undef GetMessage  // winuser.h's, over the platform's Exception::GetMessage

using Registry::TKey;
using Registry::TValue;

namespace {

// The system's, over the platform's TRegistry root key of that name.
using Win32::HKEY;

const String OursPrefix = "velmoran-ide HKCU ";

// The names of a key's subkeys in the system's registry, as it lists them.
std::vector<String> SubkeysOf(HKEY Parent, const String& Path) {
  std::vector<String> Names;
  HKEY Key = nullptr;
  if (RegOpenKeyExW(Parent, Win32::Widen(Path).c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS)
    return Names;
  wchar_t Name[512];
  for (DWORD I = 0;; ++I) {
    DWORD Length = 512;
    if (RegEnumKeyExW(Key, I, Name, &Length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    Names.push_back(Win32::Narrow(Name, Length));
  }
  RegCloseKey(Key);
  return Names;
}

// What of the user's registry this test can see changing: the keys under
// HKEY_CURRENT_USER and under its Software key, but for the private keys of
// this build's processes (other tests run beside this one).
std::vector<String> UsersOwnKeys() {
  std::vector<String> Keys = SubkeysOf(Win32::CurrentUserKey(), "");
  for (const String& Name : SubkeysOf(Win32::CurrentUserKey(), "Software"))
    if (Name.rfind(OursPrefix, 0) != 0) Keys.push_back("Software\\" + Name);
  return Keys;
}

bool PrivateKeyExists(const String& Name) {
  const std::vector<String> Names = SubkeysOf(Win32::CurrentUserKey(), "Software");
  return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

HKEY OpenOwn(const String& Path) {
  HKEY Key = nullptr;
  const String Full =
      "Software\\" + Registry::PrivateRoot::OwnName() + (Path.empty() ? "" : "\\") + Path;
  RegOpenKeyExW(Win32::CurrentUserKey(), Win32::Widen(Full).c_str(), 0, KEY_ALL_ACCESS, &Key);
  return Key;
}

// Runs the child fixture to its end; the name its private key had.
String RunChild(const char* Argument, DWORD& ExitCode) {
  const std::wstring Program = Win32::Widen(String(VELMORAN_BIN_DIR) + "/registry-child.exe");
  std::wstring CommandLine = L"registry-child.exe " + Win32::Widen(Argument);
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  if (!StartProcess(Program, CommandLine, false, 0, nullptr, Startup, Process)) {
    ADD_FAILURE() << "CreateProcessW: " << Win32::ErrorText(GetLastError());
    return "";
  }
  WaitForSingleObject(Process.hProcess, INFINITE);
  GetExitCodeProcess(Process.hProcess, &ExitCode);
  FILETIME Created, Exited, Kernel, User;
  GetProcessTimes(Process.hProcess, &Created, &Exited, &Kernel, &User);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  return Registry::PrivateRoot::NameFor(
      Process.dwProcessId, (uint64_t{Created.dwHighDateTime} << 32) | Created.dwLowDateTime);
}

class RegistryBackendTest : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Clear(); }
  void TearDown() override { Registry::Clear(); }
};

// Changes below the private key that do not go through the store, as
// regedit's would.
class OutsideChangeTest : public RegistryBackendTest {
 protected:
  static void SetValue(const String& Path, const String& Name) {
    HKEY Key = OpenOwn(Path);
    ASSERT_NE(Key, nullptr) << Path;
    const wchar_t Data[] = L"outside";
    EXPECT_EQ(RegSetValueExW(Key, Win32::Widen(Name).c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(Data), sizeof Data),
              ERROR_SUCCESS);
    RegCloseKey(Key);
  }
  static void DeleteValue(const String& Path, const String& Name) {
    HKEY Key = OpenOwn(Path);
    ASSERT_NE(Key, nullptr) << Path;
    EXPECT_EQ(RegDeleteValueW(Key, Win32::Widen(Name).c_str()), ERROR_SUCCESS);
    RegCloseKey(Key);
  }
  static void MakeKey(const String& Path, const String& Name) {
    HKEY Key = OpenOwn(Path);
    ASSERT_NE(Key, nullptr) << Path;
    HKEY Child = nullptr;
    EXPECT_EQ(RegCreateKeyExW(Key, Win32::Widen(Name).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &Child, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(Child);
    RegCloseKey(Key);
  }
  static void DeleteKey(const String& Path, const String& Name) {
    HKEY Key = OpenOwn(Path);
    ASSERT_NE(Key, nullptr) << Path;
    EXPECT_EQ(RegDeleteTreeW(Key, Win32::Widen(Name).c_str()), ERROR_SUCCESS);
    RegCloseKey(Key);
  }

  // The store's names in an order unlike the system's by name, and names of
  // the others' interleaved with them.
  void MakeOwnAndOutsideNames() {
    ASSERT_TRUE(R.OpenKey("\\K", true));
    for (const char* Name : {"c", "a", "b"}) R.WriteString(Name, "own");
    for (const char* Name : {"\\K\\y", "\\K\\x", "\\K\\u"}) ASSERT_TRUE(Own.OpenKey(Name, true));
    SetValue("K", "z");
    SetValue("K", "d");
    DeleteValue("K", "a");
    MakeKey("K", "w");
    MakeKey("K", "v");
    DeleteKey("K", "y");
  }
  std::vector<String> ValueNames() {
    TStringList L;
    R.GetValueNames(L);
    return L.ToVector();
  }
  std::vector<String> SubkeyNames() {
    TStringList L;
    R.GetKeyNames(L);
    return L.ToVector();
  }
  static std::vector<String> PathsOf(const std::vector<TKey>& Keys) {
    std::vector<String> Paths;
    for (const TKey& K : Keys) Paths.push_back(K.Path);
    return Paths;
  }
  static std::vector<String> NamesOf(const TKey& Key) {
    std::vector<String> Names;
    for (const TValue& V : Key.Values) Names.push_back(V.Name);
    return Names;
  }
  TRegistry R;
  TRegistry Own;
};

TEST_F(RegistryBackendTest, NothingReachesTheUsersKeysAndThePrivateKeyIsVolatile) {
  const std::vector<String> Before = UsersOwnKeys();
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("\\Software\\Embarcadero\\BDS\\18.0\\Known Packages", true));
  R.WriteString("C:\\Bpl\\dclAcme150.bpl", "Acme");
  // Keys of the names the system's own settings have.
  ASSERT_TRUE(R.OpenKey("\\Control Panel\\Desktop", true));
  R.WriteString("Stand-in", "1");
  Registry::Restore({TKey{"Environment", {TValue{"PATH", "C:\\Stand-in", true, ""}}}});
  EXPECT_EQ(UsersOwnKeys(), Before);

  HKEY Environment = OpenOwn("Environment");
  ASSERT_NE(Environment, nullptr) << "the hive is below the private key";
  HKEY Lasting = nullptr;
  EXPECT_EQ(RegCreateKeyExW(Environment, L"Lasting", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &Lasting, nullptr),
            ERROR_CHILD_MUST_BE_VOLATILE)
      << "nothing of it is written to disk";
  RegCloseKey(Environment);
}

TEST_F(RegistryBackendTest, AKeyOfAProcessKilledIsRemovedByTheNextStartAndOneEndedInOrderGoes) {
  // The id of this process with another start: a process before it of the
  // same id, long gone.
  const String Reused = Registry::PrivateRoot::NameFor(GetCurrentProcessId(), 1);
  HKEY Fake = nullptr;
  ASSERT_EQ(RegCreateKeyExW(Win32::CurrentUserKey(), Win32::Widen("Software\\" + Reused).c_str(), 0,
                            nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &Fake, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(Fake);

  DWORD ExitCode = 0;
  const String Killed = RunChild("--killed", ExitCode);
  EXPECT_EQ(ExitCode, 9u);
  EXPECT_TRUE(PrivateKeyExists(Killed)) << "a killed process cannot remove its key";

  const String InOrder = RunChild("", ExitCode);
  EXPECT_EQ(ExitCode, 0u);
  EXPECT_FALSE(PrivateKeyExists(InOrder)) << "removed at its exit";
  EXPECT_FALSE(PrivateKeyExists(Killed)) << "removed by the next start";
  EXPECT_FALSE(PrivateKeyExists(Reused));
  EXPECT_TRUE(PrivateKeyExists(Registry::PrivateRoot::OwnName())) << "a running process's stays";
}

TEST_F(RegistryBackendTest, AKeyDeletedFromOutsideWhileOpenIsGoneAndCanBeMadeAgain) {
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("A\\B", true));
  R.WriteString("n", "v");
  HKEY A = OpenOwn("A");
  ASSERT_NE(A, nullptr);
  ASSERT_EQ(RegDeleteTreeW(A, L"B"), ERROR_SUCCESS);
  RegCloseKey(A);
  EXPECT_THROW(R.WriteString("n", "w"), ERegistryException);
  EXPECT_FALSE(R.ValueExists("n"));
  EXPECT_FALSE(R.KeyExists("\\A\\B"));
  ASSERT_TRUE(R.OpenKey("\\A\\B", true));
  R.WriteString("n", "again");
  EXPECT_EQ(R.ReadString("n"), "again");
}

// The system's registry holds UTF-16 names: a name that is not UTF-8 would
// come back as U+FFFD, and two names SameText keeps apart would meet.
TEST_F(RegistryBackendTest, TextThatIsNotUtf8IsRefusedRatherThanChanged) {
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("K", true));
  R.WriteString("kept", "1");
  EXPECT_THROW(R.WriteString("\xE9", "x"), ERegistryException);
  EXPECT_THROW(R.WriteString("n", "caf\xE9"), ERegistryException);
  EXPECT_FALSE(R.ValueExists("\xE9"));
  EXPECT_FALSE(R.OpenKey("\\Bad\xE9", true));
  const std::vector<TKey> Before = Registry::Snapshot();
  try {
    Registry::Restore({TKey{"K", {TValue{"\xC9", "x", true, ""}}}});
    ADD_FAILURE() << "no error";
  } catch (const ERegistryException& E) {
    EXPECT_NE(E.GetMessage().find("cannot hold the value"), String::npos) << E.GetMessage();
  }
  EXPECT_EQ(Registry::Snapshot(), Before) << "a refused restore changes nothing";
}

// A name made or deleted from outside the process: the ones the store made
// keep the order it made them in, the others follow in the system's order,
// and one deleted is forgotten, so that made again it goes last.
TEST_F(OutsideChangeTest, NamesMadeFromOutsideListAfterTheStoresAndOnesDeletedAreForgotten) {
  MakeOwnAndOutsideNames();
  EXPECT_EQ(ValueNames(), (std::vector<String>{"c", "b", "d", "z"}));
  EXPECT_EQ(SubkeyNames(), (std::vector<String>{"x", "u", "v", "w"}));

  R.WriteString("a", "own again");
  ASSERT_TRUE(Own.OpenKey("\\K\\y", true));
  EXPECT_EQ(ValueNames(), (std::vector<String>{"c", "b", "a", "d", "z"}));
  EXPECT_EQ(SubkeyNames(), (std::vector<String>{"x", "u", "y", "v", "w"}));
}

TEST_F(OutsideChangeTest, ASnapshotListsTheStoresKeysAndValuesFirstAndForgetsTheDeleted) {
  MakeOwnAndOutsideNames();
  std::vector<TKey> Keys = Registry::Snapshot();
  EXPECT_EQ(PathsOf(Keys), (std::vector<String>{"", "K", "K\\x", "K\\u", "K\\v", "K\\w"}));
  ASSERT_GE(Keys.size(), 2u);
  EXPECT_EQ(NamesOf(Keys[1]), (std::vector<String>{"c", "b", "d", "z"}));
  EXPECT_EQ(Keys[1].Values[2], (TValue{"d", "outside", true, ""})) << "the system's data";

  R.WriteString("a", "own again");
  ASSERT_TRUE(Own.OpenKey("\\K\\y", true));
  Keys = Registry::Snapshot();
  EXPECT_EQ(PathsOf(Keys), (std::vector<String>{"", "K", "K\\x", "K\\u", "K\\y", "K\\v", "K\\w"}));
  ASSERT_GE(Keys.size(), 2u);
  EXPECT_EQ(NamesOf(Keys[1]), (std::vector<String>{"c", "b", "a", "d", "z"}));
}

}  // namespace
