#pragma once
// The settings of one project: a default path and the lists of required and
// forbidden packages, kept in an INI file beside the project file, named like it
// with the extension ".velmrn". Values are stored and returned unchanged; what
// they mean is the package handler's business.
#include <memory>

#include "System.Classes.h"

class TVelmoranConfig : public TObject {
 public:
  TVelmoranConfig();
  ~TVelmoranConfig() override;  // Destroy: frees both lists

  // The settings file of a project: the extension (after the last '.' that
  // follows the last '\' or ':') replaced by ".velmrn", or ".velmrn" appended.
  //   "C:\\Work\\App.Main.dproj" => "C:\\Work\\App.Main.velmrn"
  //   "C:\\Work.old\\App" => "C:\\Work.old\\App.velmrn"
  static String SettingsFileName(const String& AFileName);

  // Replaces all three settings with those of AFileName's settings file (a
  // missing file gives empty settings), then FileName := AFileName. Raises
  // EFOpenError for a file that exists but cannot be read, changing nothing.
  void LoadFromFile(const String& AFileName);
  // Writes the settings file of AFileName whole, in the ANSI code page (UTF-8
  // with a byte-order mark when the code page cannot hold every character),
  // then FileName := AFileName.
  // Raises EFCreateError when it cannot be written; the earlier file and the
  // object are left as they were.
  void SaveToFile(const String& AFileName);
  void SaveToFile();  // SaveToFile(FileName)

  const String& GetDefaultPath() const { return FDefaultPath; }
  void SetDefaultPath(const String& Value) { FDefaultPath = Value; }
  const String& GetFileName() const { return FFileName; }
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
};
