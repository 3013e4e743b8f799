// Pictures of a form as the Win32 window draws it, saved as PNG; a hidden
// window is drawn, so no desktop needs to show it.
#include "Win32Screenshot.h"

#include "PngWriter.h"
#include "Screenshot.h"
#include "System.SysUtils.Exceptions.h"
#include "Win32ModalDriver.h"

namespace {

[[noreturn]] void CannotCreate(const String& FileName, DWORD Error) {
  throw EFCreateError("Cannot create file \"" + FileName + "\". " + Win32::ErrorText(Error));
}

// Written aside and renamed over, so a failed save keeps an older picture.
void WriteAside(const String& FileName, const std::string& Bytes) {
  const std::wstring Target = Win32::Widen(FileName);
  const std::wstring Temporary = Target + L".tmp" + std::to_wstring(GetCurrentProcessId());
  HANDLE File = CreateFileW(Temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) CannotCreate(FileName, GetLastError());
  DWORD Written = 0;
  const BOOL Ok =
      WriteFile(File, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr);
  const DWORD Error = GetLastError();
  CloseHandle(File);
  if (!Ok || Written != Bytes.size() ||
      !MoveFileExW(Temporary.c_str(), Target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD Reason = Ok ? GetLastError() : Error;
    DeleteFileW(Temporary.c_str());
    CannotCreate(FileName, Reason);
  }
}

}  // namespace

TPixelImage FormPicture(TCustomForm& Form) {
  TActivatedControls Controls;
  TWin32FormView View(Form);
  return View.Capture();
}

void SaveFormPicture(TCustomForm& Form, const String& FileName) {
  WriteAside(FileName, EncodePng(FormPicture(Form)));
}
