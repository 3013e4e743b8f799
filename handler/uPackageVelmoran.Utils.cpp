#include "uPackageVelmoran.Utils.h"

#include <vector>

void TPackageList::AddPackages(const String& APackageNames) {
  TStringList Names;
  Names.SetCommaText(APackageNames);
  AddPackages(Names);
}

void TPackageList::AddPackages(const TStrings& Source) {
  // Snapshot: the source may be this list itself.
  const std::vector<String> Names = Source.ToVector();
  for (const String& Name : Names) {
    if (IndexOf(Name) < 0) Add(Name);
  }
}

void TPackageList::RemovePackages(const String& APackageNames) {
  TStringList Names;
  Names.SetCommaText(APackageNames);
  RemovePackages(Names);
}

void TPackageList::RemovePackages(const TStrings& Source) {
  const std::vector<String> Names = Source.ToVector();
  for (const String& Name : Names) {
    const int Index = IndexOf(Name);
    if (Index >= 0) Delete(Index);
  }
}

void TPackageList::Reverse() {
  TStringList Copy;
  Copy.Assign(*this);
  Clear();
  for (int I = Copy.GetCount() - 1; I >= 0; --I) Add(Copy.Get(I));
}
