#include "uPackageVelmoran.Utils.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "System.SysUtils.Strings.h"

// Both operations key names by UpperCase: two names are equal under the list's
// IndexOf exactly when their upper-case forms are the same bytes, so a hash
// set of those forms answers IndexOf's question without scanning the list.

void TPackageList::AddPackages(const String& APackageNames) {
  TStringList Names;
  Names.SetCommaText(APackageNames);
  AddPackages(Names);
}

void TPackageList::AddPackages(const TStrings& Source) {
  // Snapshot: the source may be this list itself.
  const std::vector<String> Names = Source.ToVector();
  std::unordered_set<String> Present;
  Present.reserve(static_cast<size_t>(GetCount()) + Names.size());
  for (int I = 0; I < GetCount(); ++I) Present.insert(UpperCase(Get(I)));
  for (const String& Name : Names) {
    if (Present.insert(UpperCase(Name)).second) Add(Name);
  }
}

void TPackageList::RemovePackages(const String& APackageNames) {
  TStringList Names;
  Names.SetCommaText(APackageNames);
  RemovePackages(Names);
}

void TPackageList::RemovePackages(const TStrings& Source) {
  // Each mention deletes the first remaining entry equal to it, so a name
  // mentioned K times takes out the first K entries of that name: one pass
  // over the list with a count per name does the same.
  std::unordered_map<String, int> Mentions;
  for (const String& Name : Source.ToVector()) ++Mentions[UpperCase(Name)];
  if (Mentions.empty()) return;
  const std::vector<String> Items = ToVector();
  std::vector<String> Kept;
  Kept.reserve(Items.size());
  for (const String& Item : Items) {
    auto It = Mentions.find(UpperCase(Item));
    if (It != Mentions.end() && It->second > 0) {
      --It->second;
    } else {
      Kept.push_back(Item);
    }
  }
  if (Kept.size() == Items.size()) return;
  Clear();
  for (const String& Item : Kept) Add(Item);
}

void TPackageList::Reverse() {
  TStringList Copy;
  Copy.Assign(*this);
  Clear();
  for (int I = Copy.GetCount() - 1; I >= 0; --I) Add(Copy.Get(I));
}
