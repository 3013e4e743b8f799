/*
 * Unloads the listed design packages a project excludes and loads them again when it is left.
 * Activate calls Leave first, then fills FUnloaded in unload order, and Reload walks that list
 * backwards.
 */
#include "ProjectPackages.h"

#include <algorithm>
#include <functional>

#include "System.SysUtils.Files.h"
#include "System.SysUtils.Strings.h"

void TProjectPackages::Reload(const std::vector<String>& Files, const String& Why) {
  for (auto It = Files.rbegin(); It != Files.rend(); ++It) {
    try {
      const bool Ok = FLoader.LoadPackage(*It, false);
      FEvents.Trace(TTraceKind::ProjectOptions, *It,
                    "load " + *It + (Ok ? ": ok (" : ": failed (") + Why + ")", Ok);
    } catch (const Exception& E) {
      String Reason = E.GetMessage();
      // The loader's messages put the reason on a second line, and the trace text is kept to one.
      std::replace(Reason.begin(), Reason.end(), '\n', ' ');
      FEvents.Trace(TTraceKind::ProjectOptions, *It,
                    "load " + *It + ": failed: " + Reason + " (" + Why + ")", false);
    }
  }
}

void TProjectPackages::Activate(const String& Project,
                                const std::vector<TExcludedPackage>& Excluded) {
  // Options still applied are lifted whole first, so that the packages the new
  // ones exclude are found listed with what requires them.
  Leave();
  FProject = Project;
  // The listed design packages the new options exclude, each after what
  // requires it.
  std::vector<TLoadedPackage*> Order;
  // Dependants are added before the package itself: if C requires B and B requires A, visiting A
  // gives C, B, A. The recursion ends only because the edges form no cycle.
  const std::function<void(TLoadedPackage*)> Visit = [&](TLoadedPackage* P) {
    if (std::find(Order.begin(), Order.end(), P) != Order.end()) return;
    for (TLoadedPackage* Dependant : P->RequiredBy) Visit(Dependant);
    Order.push_back(P);
  };
  for (const TExcludedPackage& E : Excluded) {
    const String File = ExcludedPackageFile(E.FileName);
    TLoadedPackage* Listed = FLoader.Packages().FindByFile(File, nullptr);
    TFileIdentity Identity;
    if (!Listed && GetFileIdentity(File, Identity))
      Listed = FLoader.Packages().FindByFile(File, &Identity);
    if (Listed && !Listed->Info.RunOnly) Visit(Listed);
  }
  // File names are copied out first, because each unload frees the entry that Order points to.
  std::vector<String> Files;
  Files.reserve(Order.size());
  for (const TLoadedPackage* P : Order) Files.push_back(P->FileName);
  for (const String& File : Files) {
    const bool Ok = FLoader.UnloadPackage(File, false);
    String Line = "unload " + File + (Ok ? ": ok" : ": refused");
    if (!Ok && !FLoader.LastUnload().RequiredBy.empty())
      Line += " (required by " + FLoader.LastUnload().RequiredBy + ")";
    FEvents.Trace(TTraceKind::ProjectOptions, File, Line + " (excluded by " + Project + ")", Ok);
    // A refused unload is not recorded, so Leave does not load that package again.
    if (Ok) FUnloaded.push_back(File);
  }
}

void TProjectPackages::Leave() {
  if (FProject.empty() && FUnloaded.empty()) return;
  // The state is emptied before the reload, so code running during those loads already finds no
  // project applied.
  const std::vector<String> Back = std::move(FUnloaded);
  const String Previous = FProject;
  FUnloaded.clear();
  FProject.clear();
  Reload(Back, Previous + " left");
}
