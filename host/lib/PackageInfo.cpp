/*
 * Fills a caller's string list from the package names held in the snapshot, replacing its
 * contents.
 */
#include "PackageInfo.h"

#include "System.Classes.h"

void TPackageInfo::GetRequiredByPackages(TStrings* List) {
  if (!List) return;
  List->Clear();
  for (const String& Name : FRecord.RequiredBy) List->Add(Name);
}
