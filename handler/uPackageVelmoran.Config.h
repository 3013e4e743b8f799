#pragma once
// The settings of one project: a default path and the lists of required and
// forbidden packages, kept in an INI file beside the project file, named like it
// with the extension ".velmrn". Values are stored and returned unchanged; what
// they mean is the package handler's business.
#include <memory>

#include "System.Classes.h"
#include "System.SysUtils.Encoding.h"

class TVelmoranConfig : public TObject {
 public:
  TVelmoranConfig();
  ~TVelmoranConfig() override;  // Destroy: frees both lists

  // The settings file of a project: the extension (after the last '.' that
  // follows the last '\' or ':') replaced by ".velmrn", or ".velmrn" appended.
  //   "C:\\Work\\App.Main.dproj" => "C:\\Work\\App.Main.velmrn"
  //   "C:\\Work.old\\App" => "C:\\Work.old\\App.velmrn"
  static String SettingsFileName(const String& AFileName);

  // How a settings file's text is held in bytes. A file is written back in the
  // encoding it was read in, so that a teammate on another code page reads
  // the same names.
  struct TFileEncoding {
    TTextEncoding Encoding = TTextEncoding::Ansi;
    bool Bom = false;
    // No file was read: the ANSI code page unless it would lose a character.
    bool New = true;
  };

  // Replaces all three settings with those of AFileName's settings file (a
  // missing file gives empty settings), then FileName := AFileName. Raises
  // EFOpenError for a file that exists but cannot be read, changing nothing.
  // The text is taken by its byte-order mark; without one, as UTF-8 when it
  // is well-formed UTF-8 holding a character beyond ASCII (no person writes
  // such bytes in a code page on purpose), else in the ANSI code page.
  void LoadFromFile(const String& AFileName);
  // Writes the settings file of AFileName whole, in the encoding the last load
  // found (byte-order mark and all); a file read in the ANSI code page, or
  // none read, in the ANSI code page unless that would lose a character, and
  // then as UTF-8 with a byte-order mark. Then FileName := AFileName.
  // Raises EFCreateError when it cannot be written; the earlier file and the
  // object are left as they were.
  void SaveToFile(const String& AFileName);
  void SaveToFile();  // SaveToFile(FileName)

  const String& GetDefaultPath() const { return FDefaultPath; }
  void SetDefaultPath(const String& Value) { FDefaultPath = Value; }
  const String& GetFileName() const { return FFileName; }
  const TFileEncoding& GetFileEncoding() const { return FFileEncoding; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // The list objects themselves: callers change their contents in place, and a
  // load replaces the contents, never the objects.
  TStrings* GetListForbidden() const { return FListForbidden.get(); }
  TStrings* GetListRequired() const { return FListRequired.get(); }

 private:
  String FDefaultPath;
  String FFileName;
  std::unique_ptr<TStrings> FListForbidden;
  std::unique_ptr<TStrings> FListRequired;
  TFileEncoding FFileEncoding;
};
