#pragma once
// The package name list: the handler's working list of package file names.
// It is a plain string list (insertion order, IndexOf without regard to case)
// that only adds a name the list does not hold in any letter case yet.
//   {"a"}.AddPackages("A,b,B") => {"a", "b"}
//   {"a", "b", "a"}.RemovePackages("A") => {"b", "a"}
//   {"a", "b", "c"}.Reverse() => {"c", "b", "a"}
// Adding and removing cost one pass over the list and the names given: each
// call keys the names by their upper-case form in a set of its own, so the
// list itself stays a plain string list with no state beside it.
#include "System.Classes.h"

class TPackageList : public TStringList {
 public:
  // APackageNames is comma text, split by the string list's own rules.
  void AddPackages(const String& APackageNames);
  // Each entry of Source not found by IndexOf is appended; a repeat within
  // Source is skipped because its first occurrence is already in by then.
  void AddPackages(const TStrings& Source);
  void AddPackages(const TStrings* Source) { AddPackages(*Source); }
  void RemovePackages(const String& APackageNames);
  // One mention removes one entry: the first equal to it without regard to case.
  void RemovePackages(const TStrings& Source);
  void RemovePackages(const TStrings* Source) { RemovePackages(*Source); }
  void Reverse();
};
