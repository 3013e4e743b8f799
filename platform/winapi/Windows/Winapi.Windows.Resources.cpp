// Resources through the system's resource functions on the PE module
// (FindResourceW, LoadResource, LoadStringW). An icon group is handed on as
// the image set the Linux build stores (Winapi.Windows.IconGroup.h).
#include <memory>

#include "System.SysUtils.Files.h"
#include "System.SysUtils.Strings.h"
#include "Winapi.Windows.IconGroup.h"
#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"
#include "WindowsSupport.h"

namespace {

// The stand-in's type names for the system's numbered types. (The RT_ names
// are <windows.h>'s macros in this file, hence the texts.)
struct TTypeId {
  const char* Name;
  LPCWSTR Id;
};
const TTypeId KnownTypes[] = {{"GROUP_ICON", MAKEINTRESOURCEW(14)},
                              {"ICON", MAKEINTRESOURCEW(3)},
                              {"STRING", MAKEINTRESOURCEW(6)},
                              {"RCDATA", MAKEINTRESOURCEW(10)},
                              {"VERSION", MAKEINTRESOURCEW(16)}};

// A type or name as FindResourceW takes it: a number, or its text.
class TResourceId {
 public:
  TResourceId(const String& Text, bool IsType) {
    if (IsType) {
      for (const TTypeId& Known : KnownTypes) {
        if (SameText(Known.Name, Text)) FId = Known.Id;
      }
    }
    if (FId == nullptr && !Text.empty() && Text.size() <= 5 &&
        Text.find_first_not_of("0123456789") == String::npos && std::stoul(Text) <= 0xFFFF) {
      FId = MAKEINTRESOURCEW(std::stoul(Text));
    }
    FText = Win32::Widen(UpperCase(Text));
  }
  LPCWSTR Get() const { return FId != nullptr ? FId : FText.c_str(); }

 private:
  LPCWSTR FId = nullptr;
  std::wstring FText;
};

bool RawResource(HMODULE Module, LPCWSTR Type, LPCWSTR Name, const uint8_t*& Data, DWORD& Size) {
  HRSRC Info = FindResourceW(Module, Name, Type);
  HGLOBAL Loaded = Info != nullptr ? LoadResource(Module, Info) : nullptr;
  if (Loaded == nullptr) return false;
  Data = static_cast<const uint8_t*>(LockResource(Loaded));
  Size = SizeofResource(Module, Info);
  return Data != nullptr;
}

// The images of an icon group in the group's order, as an image set.
bool IconGroupImages(HMODULE Module, const uint8_t* Group, DWORD Size, std::vector<uint8_t>& Set) {
  return IconGroup::ReadImageSet(
      Group, Size,
      [Module](unsigned Id, const uint8_t*& Dib, size_t& DibSize) {
        DWORD Found = 0;
        if (!RawResource(Module, MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(Id), Dib, Found))
          return false;
        DibSize = Found;
        return true;
      },
      Set);
}

bool ModuleResource(HMODULE Module, const String& Type, const String& Name,
                    std::vector<uint8_t>& Data) {
  const TResourceId TypeId(Type, true), NameId(Name, false);
  const uint8_t* Raw = nullptr;
  DWORD Size = 0;
  if (SameText(Type, "STRING")) {
    const String Text = LoadStr(Module, static_cast<UINT>(std::stoul(Name)));
    Data.assign(Text.begin(), Text.end());
    return !Text.empty();
  }
  if (!RawResource(Module, TypeId.Get(), NameId.Get(), Raw, Size)) return false;
  if (SameText(Type, "GROUP_ICON")) return IconGroupImages(Module, Raw, Size, Data);
  Data.assign(Raw, Raw + Size);
  return true;
}

struct TModuleCloser {
  void operator()(HMODULE Module) const { FreeLibrary(Module); }
};

}  // namespace

bool FindResourceData(HMODULE Module, const String& Type, const String& Name,
                      std::vector<uint8_t>& Data) {
  if (Module == nullptr) Module = GetModuleHandleW(nullptr);
  return ModuleResource(Module, Type, Name, Data);
}

bool FindFileResourceData(const String& ModuleFileName, const String& Type, const String& Name,
                          std::vector<uint8_t>& Data) {
  const String HostPath = HostPathOf(ModuleFileName);
  if (HostPath.empty()) return false;
  // As data only: nothing of the module runs, and a file that is no PE module
  // (a package description, a text file) is simply refused.
  std::unique_ptr<HINSTANCE__, TModuleCloser> Module(
      LoadLibraryExW(Win32::Widen(HostPath).c_str(), nullptr,
                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  return Module != nullptr && ModuleResource(Module.get(), Type, Name, Data);
}

String LoadStr(HMODULE Module, UINT Ident) {
  const wchar_t* Text = nullptr;
  // A length of 0 asks for a pointer into the resource itself.
  int Length = LoadStringW(Module, Ident, reinterpret_cast<LPWSTR>(&Text), 0);
  if (Length <= 0 || Text == nullptr) return "";
  return Win32::Narrow(Text, static_cast<size_t>(Length));
}
