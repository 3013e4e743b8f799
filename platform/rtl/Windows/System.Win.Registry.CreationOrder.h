#pragma once
// The order in which this process made the keys and values of its hive in the
// system's registry. Windows calls the order it enumerates them in arbitrary
// (Wine's is by name); the stand-in's is creation order on every build, the
// order start-up meets Known Packages in and HKCU.reg is written in. So the
// Windows store keeps a record of names only beside the system's registry:
// what exists, the data and each name's case stay the system's, and only the
// order of a listing comes from here.
//
// A name the system lists that the record lacks (made from outside the
// process: regedit, a test) comes after the recorded ones, in the system's
// order; a recorded name the system no longer lists (deleted from outside) is
// left out and forgotten. Names are matched as SameText matches them.
#include <vector>

#include "System.Win.Registry.Internal.h"

namespace Registry::Store {

class TCreationOrder {
 public:
  // A key this process made, after its parent's other subkeys; parents the
  // record lacks are recorded before it. What the record held at that path
  // before (a key since deleted from outside) is forgotten.
  void KeyMade(const String& Path);
  // The key and every key below it gone.
  void KeyGone(const String& Path);
  // A recorded value keeps its place; a new one goes after the others.
  void ValueWritten(const String& KeyPath, const String& Name);
  void ValueRemoved(const String& KeyPath, const String& Name);
  // The record of a hive written in the order given (in hive form), or of an
  // empty one.
  void Reset(const std::vector<TKey>& Keys);

  // What the system lists, rearranged into creation order: a key's value
  // names, its subkeys' last names, or the whole hive (each key after its
  // parent, as the system lists them) with each key's values. Gone receives
  // the paths of the recorded keys the system no longer has.
  std::vector<String> ValueNames(const String& KeyPath, std::vector<String> Listed);
  std::vector<String> SubkeyNames(const String& KeyPath, std::vector<String> Listed,
                                  std::vector<String>& Gone);
  std::vector<TKey> Hive(std::vector<TKey> Listed, std::vector<String>& Gone);

 private:
  Detail::TIndexedHive FRecord;
};

}  // namespace Registry::Store
