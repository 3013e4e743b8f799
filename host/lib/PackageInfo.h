#pragma once
// A package's information as the package services report it (IOTAPackageInfo):
// as it was when asked for, so it stays readable, unchanged, even if the
// package is unloaded or the list changes while a caller holds it.
//
// The package list keeps one for each package it has been asked about and
// hands out that same object again until the list changes around the package.
// A change edits the kept object only while the list alone holds it; one that
// a caller holds is left to that caller as it is, marked outdated, and the
// list makes a new one when next asked.
#include "StandInIDE.h"
#include "System.Interfaces.h"
#include "ToolsAPI.h"

class TPackageInfo : public TInterfacedObject, public virtual IOTAPackageInfo {
 public:
  explicit TPackageInfo(TPackageRecord ARecord) : FRecord(std::move(ARecord)) {}

  const TPackageRecord& Record() const { return FRecord; }
  // Held by a caller besides the package list: that caller's snapshot.
  bool Shared() const { return GetRefCount() > 1; }
  TPackageRecord& Edit() { return FRecord; }
  // No longer what the list says about the package; only its holders see it.
  bool Outdated() const { return FOutdated; }
  void SetOutdated() { FOutdated = true; }

  String GetFileName() override { return FRecord.FileName; }
  String GetShortFileName() override { return FRecord.ShortFileName; }
  String GetName() override { return FRecord.Name; }
  String GetDescription() override { return FRecord.Description; }
  bool GetRuntimeOnly() override { return FRecord.RunOnly; }
  bool GetDesigntimeOnly() override { return false; }
  bool GetIDEPackage() override { return FRecord.IDEPackage; }
  bool GetLoaded() override { return true; }
  void GetRequiredByPackages(TStrings* List) override;

 private:
  ~TPackageInfo() override = default;
  TPackageRecord FRecord;
  bool FOutdated = false;
};
