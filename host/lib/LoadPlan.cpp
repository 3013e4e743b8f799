/*
 * Plans a load as a depth-first walk over package files. Plan reads a file's description, hands
 * each requirement to PlanRequirement, and that calls Plan again for a file not yet dealt with. A
 * file is appended to the result only after its requirements, which gives the load order. A
 * TPlanFailure thrown at any depth ends the whole walk, and the partial result goes with the
 * planner.
 */
#include "LoadPlan.h"

#include <unordered_set>

#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

bool HasDirectory(const String& Name) { return !ExtractFilePath(Name).empty(); }

class TPlanner {
 public:
  TPlanner(const TPackageTable& ATable, const TPackageSearch& ASearch)
      : FTable(ATable), FSearch(ASearch) {}

  void Plan(const String& File, const TFileIdentity& Identity) {
    TPlannedPackage P{File, Identity, {}};
    String Reason;
    if (!ReadPackageFile(File, P.Info, Reason))
      throw TPlanFailure{TLoadFailure::NotAPackage, Reason};
    const String Short = ExtractFileName(File);
    // Runs before the requirements are walked, so a clash with a listed package is reported ahead
    // of a missing requirement further down.
    CheckNotListed(Short, P.Info.Name);
    FStack.push_back(Short);
    FOnStack.insert(UpperCase(Short));
    for (const String& Required : P.Info.Requires) PlanRequirement(Required, Short);
    FOnStack.erase(UpperCase(Short));
    FStack.pop_back();
    // Marked as planned only once it is off the stack, so a name is never in both sets.
    FPlanned.insert(UpperCase(Short));
    FResult.push_back(std::move(P));
  }

  std::vector<TPlannedPackage> Take() { return std::move(FResult); }

 private:
  void CheckNotListed(const String& Short, const String& Name) const {
    if (TLoadedPackage* Same = FTable.FindByShortName(Short))
      throw TPlanFailure{
          TLoadFailure::ShortNameListed,
          "A package named " + Short + " is already loaded from " + Same->FileName + "."};
    if (TLoadedPackage* Listed = FTable.FindByPackageName(Name))
      throw TPlanFailure{TLoadFailure::PackageNameListed, "It contains the package " + Name +
                                                              ", which is already loaded from " +
                                                              Listed->FileName + "."};
  }

  void PlanRequirement(const String& Required, const String& By) {
    const String ReqShort = ExtractFileName(Required);
    const String Key = UpperCase(ReqShort);
    // A requirement shared by two packages is planned once: the second request finds it in
    // FPlanned and returns.
    if (FTable.FindByShortName(ReqShort) || FPlanned.count(Key)) return;
    if (FOnStack.count(Key)) throw TPlanFailure{TLoadFailure::Cycle, CycleReason(ReqShort)};
    TFileIdentity Identity;
    String Found;
    if (HasDirectory(Required)) {
      Found = ExpandFileName(Required);
      // A missing file and a directory both end as an empty Found, the same sign a failed search
      // gives.
      if (!GetFileIdentity(Found, Identity) || !Identity.IsFile) Found.clear();
    } else {
      Found = FSearch(Required, &Identity);
    }
    if (Found.empty())
      throw TPlanFailure{
          TLoadFailure::NotFound,
          "The required package " + Required + " (required by " + By + ") could not be found."};
    Plan(Found, Identity);
  }

  String CycleReason(const String& ReqShort) const {
    // Skips what merely leads into the cycle: with A, B, C on the stack and C requiring B, From is
    // 1 and the text reads "B -> C -> B".
    size_t From = 0;
    while (From < FStack.size() && !SameText(FStack[From], ReqShort)) ++From;
    String Cycle;
    for (size_t I = From; I < FStack.size(); ++I) Cycle += FStack[I] + " -> ";
    return "Its requirements form a cycle: " + Cycle + ReqShort + ".";
  }

  const TPackageTable& FTable;
  const TPackageSearch& FSearch;
  std::vector<TPlannedPackage> FResult;
  std::vector<String> FStack;  // short file names being planned
  std::unordered_set<String> FOnStack;
  std::unordered_set<String> FPlanned;
};

}  // namespace

std::vector<TPlannedPackage> PlanLoad(const TPackageTable& Table, const TPackageSearch& Search,
                                      const String& FileName, const TFileIdentity& Identity) {
  TPlanner Planner(Table, Search);
  Planner.Plan(FileName, Identity);
  return Planner.Take();
}
