#pragma once
// The few Windows calls the add-in makes: its own module's file name, its
// resources (icon groups, string table, form layout, version information) and
// GDI bitmap and icon handles. A module here is an ELF shared library whose
// resources sit in a ".rsrc" section (see resources/); the version calls read
// that section from the module *file* on disk, as Windows does.
#include <cstdint>
#include <string>
#include <vector>

using String = std::string;
#ifdef _WIN32
// The system's own types, so that the Win32 implementation sees one set.
using DWORD = unsigned long;
using WORD = unsigned short;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
#else
// A module handle is what dlopen returned for the library.
using DWORD = uint32_t;
using WORD = uint16_t;
using HMODULE = void*;
using HINSTANCE = HMODULE;
#endif
using UINT = unsigned;
using BOOL = int;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HICON__;
using HICON = HICON__*;
using HANDLE = void*;

// The module that contains Address (its dlopen handle, loaded with RTLD_NOLOAD);
// the main program's handle for an address in the executable, nullptr for an
// address in no module.
HMODULE ModuleFromAddress(const void* Address);
// The Windows file name the host registered for Module, else the host path of
// the loaded file in Z: form ("/a/b.so" => "Z:\\a\\b.so"); nullptr is the main
// program; "" for a handle that is not a loaded module.
String GetModuleFileName(HMODULE Module);
// The IDE loads a package from its simulated drive and tells us the name it used,
// so that the package sees its Windows file name as it would on Windows.
void RegisterModuleFileName(HMODULE Module, const String& WindowsName);
void UnregisterModuleFileName(HMODULE Module);

// Host path of a loaded module's file (nullptr: the program's); "" for a handle
// that is not loaded.
String ModuleHostPath(HMODULE Module);
// The Windows name of a host file: on Linux its Z: form ("/a/b.so" =>
// "Z:\\a\\b.so"), on Windows the "\\\\?\\" form the file layer passes through
// ("C:\\b\\x.dll" => "\\\\?\\C:\\b\\x.dll"), or the path itself on Wine's Z:.
String HostPathToWindows(const String& HostPath);

// Whether Data begins as a module file of this system does (an ELF object on
// Linux, a PE image on Windows).
bool IsModuleImage(const std::vector<uint8_t>& Data);
// Loads a module file named by its host path (dlopen, LoadLibraryW), each
// module binding its own symbols first; nullptr with the system's reason in
// Error when it cannot be loaded.
HMODULE LoadModuleFile(const String& HostPath, String& Error);
// An exported function of Module (dlsym, GetProcAddress); nullptr when absent.
void* ModuleSymbol(HMODULE Module, const char* Name);
bool UnloadModuleFile(HMODULE Module);

// Resource types as stored in a module's resource section.
constexpr const char* RT_GROUP_ICON = "GROUP_ICON";
constexpr const char* RT_STRING = "STRING";
constexpr const char* RT_RCDATA = "RCDATA";
constexpr const char* RT_VERSION = "VERSION";
constexpr const char* RT_PACKAGEINFO = "PACKAGEINFO";

// Raw bytes of a resource; type and name without regard to case. False when
// absent, and for a module file that cannot be read or is not a sound ELF file.
// The layout of the resource section is in Winapi.ResourceFormat.h.
bool FindResourceData(HMODULE Module, const String& Type, const String& Name,
                      std::vector<uint8_t>& Data);
// Same, read from a module file (a Windows path) without loading it.
bool FindFileResourceData(const String& ModuleFileName, const String& Type, const String& Name,
                          std::vector<uint8_t>& Data);

// String-table entry (resource STRING named by the decimal identifier, UTF-8
// text); "" when missing.
String LoadStr(HMODULE Module, UINT Ident);

// Images: 32-bit with straight alpha, row-major, top-down.
struct TPixelImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // 0xAARRGGBB
};

constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0;
// Loads an icon of an icon group, picking the image that fits cx by cy best
// (the exact size, else the smallest larger, else the largest) and scaling it to
// that size; a size of 0 keeps the own size of the image meant for the standard
// icon size (32). nullptr when the group is missing or a size is negative or
// above 4096.
HANDLE LoadImage(HINSTANCE Module, const String& Name, UINT Type, int cx, int cy, UINT Flags);
HICON CreateIconFromImage(const TPixelImage& Image);
bool DestroyIcon(HICON Icon);
const TPixelImage* GetIconImage(HICON Icon);

// Image sets: several images in one resource (an icon group's images, or a strip
// of same-sized images such as the dialog's button images, RCDATA "BTNIMAGES").
// False when the resource is absent or malformed.
bool DecodeImageSet(const std::vector<uint8_t>& Data, std::vector<TPixelImage>& Images);
bool LoadImageSet(HMODULE Module, const String& Type, const String& Name,
                  std::vector<TPixelImage>& Images);
// Resamples to Width by Height (area average when shrinking, bilinear when
// growing), on premultiplied colour so transparent pixels do not bleed.
TPixelImage ScaleImage(const TPixelImage& Image, int Width, int Height);

HBITMAP CreateBitmapFromImage(const TPixelImage& Image);
bool DeleteObject(HBITMAP Bitmap);
// nullptr for a handle that is not (or no longer) a live bitmap.
const TPixelImage* GetBitmapImage(HBITMAP Bitmap);

// Version information read from the module file.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
// Size of the version resource of the module file (a Windows path); 0 when the
// file has none or it is malformed. *Handle (when given) is set to 0.
DWORD GetFileVersionInfoSize(const String& FileName, DWORD* Handle);
// Copies the version resource into Data. Fails (rather than truncating, which
// would leave VerQueryValue reading past the buffer) when Len is too small.
BOOL GetFileVersionInfo(const String& FileName, DWORD Handle, DWORD Len, void* Data);
// SubBlock "\\" gives the VS_FIXEDFILEINFO inside Block, and a path such as
// "\\StringFileInfo\\040904E4\\ProductVersion" a value of the block tree as
// stored (text values are UTF-16, Len in characters). Block is what
// GetFileVersionInfo filled.
BOOL VerQueryValue(const void* Block, const String& SubBlock, void** Buffer, UINT* Len);

inline WORD HiWord(DWORD V) { return static_cast<WORD>(V >> 16); }
inline WORD LoWord(DWORD V) { return static_cast<WORD>(V & 0xFFFF); }

// The calling module's own handle. The anchor has internal linkage, so each
// module that includes this header gets its own.
namespace {
[[maybe_unused]] const char VelmoranModuleAnchor = 0;
[[maybe_unused]] inline HINSTANCE HInstance() { return ModuleFromAddress(&VelmoranModuleAnchor); }
}  // namespace
