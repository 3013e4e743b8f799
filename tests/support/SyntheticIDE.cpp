/*
 * Serves the package services from vectors in memory. AddPackage gives each package an index that
 * stays its identity: FKnown, FInfos and FListPosition share it, and no entry is taken out of
 * them. FListed holds those indexes in list order and FListPosition is its inverse, so a change to
 * one must reach the other. Queries arrive through TServices and TInfo, which hold no package data
 * themselves but read the state of the TSyntheticIDE that made them.
 */
#include "SyntheticIDE.h"

#include <algorithm>

#include "System.SysUtils.h"

// Keeps an index, not a reference to the package: FKnown may move its elements when AddPackage
// grows it.
class TSyntheticIDE::TInfo : public TInterfacedObject, public virtual IOTAPackageInfo {
 public:
  TInfo(TSyntheticIDE* AIDE, int AKnown) : FIDE(AIDE), FKnown(AKnown) {}
  String GetFileName() override { return Package().FileName; }
  String GetShortFileName() override { return ExtractFileName(Package().FileName); }
  String GetName() override { return Package().Name; }
  String GetDescription() override { return Package().Description; }
  bool GetRuntimeOnly() override { return Package().RunOnly; }
  bool GetDesigntimeOnly() override { return !Package().RunOnly; }
  bool GetIDEPackage() override { return Package().IDEPackage; }
  bool GetLoaded() override { return FIDE->FListPosition[FKnown] >= 0; }
  void GetRequiredByPackages(TStrings* List) override { FIDE->FillRequiredBy(FKnown, List); }

 private:
  const TPackage& Package() const { return FIDE->FKnown[FKnown]; }
  TSyntheticIDE* FIDE;
  int FKnown;
};

// A caller can hold these services longer than the IDE lives. Detach clears the pointer, and calls
// that go through IDE() then raise an Exception instead of reaching a dead object.
class TSyntheticIDE::TServices : public TInterfacedObject,
                                 public virtual IBorlandIDEServices,
                                 public virtual IOTAPackageServices,
                                 public virtual IOTAModuleServices {
 public:
  explicit TServices(TSyntheticIDE* AIDE) : FIDE(AIDE) {}
  void Detach() { FIDE = nullptr; }

  int GetPackageCount() override { return static_cast<int>(IDE().FListed.size()); }
  DelphiInterface<IOTAPackageInfo> GetPackage(int Index) override {
    if (Index < 0 || Index >= GetPackageCount()) {
      throw EListError(Format("List index out of bounds (%d)", Index));
    }
    // Counted after the range check, so a refused index is not a read.
    ++IDE().FPackageReads;
    return IDE().FInfos[IDE().FListed[Index]];
  }
  bool LoadPackage(const String& FileName) override { return IDE().Load(FileName); }
  bool UnloadPackage(const String& FileName) override { return IDE().Unload(FileName); }

  DelphiInterface<IOTAModule> FindModule(const String&) override { return nullptr; }
  DelphiInterface<IOTAProjectGroup> MainProjectGroup() override { return nullptr; }
  DelphiInterface<IOTAProject> GetActiveProject() override { return nullptr; }

 private:
  TSyntheticIDE& IDE() const {
    if (!FIDE) throw Exception("The synthetic IDE has shut down");
    return *FIDE;
  }
  TSyntheticIDE* FIDE;
};

TSyntheticIDE::TSyntheticIDE() {
  FServices = DelphiInterface<IBorlandIDEServices>(new TServices(this));
  BorlandIDEServices = FServices;
}

TSyntheticIDE::~TSyntheticIDE() {
  // The global is cleared only while it still holds this object's services; another IDE may have
  // replaced them.
  if (BorlandIDEServices.get() == FServices.get()) BorlandIDEServices = nullptr;
  // IBorlandIDEServices is a virtual base, from which static_cast cannot go down.
  dynamic_cast<TServices*>(FServices.get())->Detach();
  FServices.Release();
}

void TSyntheticIDE::AddPackage(const TPackage& APackage, bool Listed) {
  const int Index = static_cast<int>(FKnown.size());
  FKnown.push_back(APackage);
  FInfos.emplace_back(new TInfo(this, Index));
  FListPosition.push_back(-1);
  // emplace keeps the first entry: of two packages with the same short name in different
  // directories, the bare name finds the one added first.
  FKnownByFileName.emplace(UpperCase(APackage.FileName), Index);
  FKnownByShortName.emplace(UpperCase(ExtractFileName(APackage.FileName)), Index);
  for (const String& Required : APackage.Requires) FRequirers[UpperCase(Required)].push_back(Index);
  if (Listed) {
    FListPosition[Index] = static_cast<int>(FListed.size());
    FListed.push_back(Index);
  }
}

std::vector<String> TSyntheticIDE::ListedFileNames() const {
  std::vector<String> Names;
  for (int Known : FListed) Names.push_back(FKnown[Known].FileName);
  return Names;
}

int TSyntheticIDE::FindKnown(const String& AName) const {
  // A name with a directory must match in full; it does not fall back to the short name.
  const auto& Map = ExtractFilePath(AName).empty() ? FKnownByShortName : FKnownByFileName;
  const auto It = Map.find(UpperCase(AName));
  return It == Map.end() ? -1 : It->second;
}

int TSyntheticIDE::FindListed(const String& AName) const {
  const int Known = FindKnown(AName);
  return Known < 0 ? -1 : FListPosition[Known];
}

bool TSyntheticIDE::Load(const String& AFileName) {
  // Recorded before any check, so calls that raise or change nothing show up too.
  FCalls.push_back("load " + AFileName);
  const int Known = FindKnown(AFileName);
  if (Known < 0) {
    throw EPackageError(
        Format("Can't load package %s.\nThe file does not exist", AFileName.c_str()));
  }
  if (FFrozen || FListPosition[Known] >= 0) return true;
  if (FListLoadsFirst) {
    // An insertion at the front moves every listed package by one, so all positions are rebuilt;
    // the append below has just one to set.
    FListed.insert(FListed.begin(), Known);
    Relisted();
    return true;
  }
  FListPosition[Known] = static_cast<int>(FListed.size());
  FListed.push_back(Known);
  return true;
}

bool TSyntheticIDE::Unload(const String& AFileName) {
  FCalls.push_back("unload " + AFileName);
  const int Position = FindListed(AFileName);
  if (Position < 0) return false;
  // A package that a listed one requires stays. In a cycle, where A requires B and B requires A,
  // neither can be unloaded while both are listed.
  if (!ListedRequirers(FListed[Position]).empty()) return false;
  if (FFrozen) return true;
  // With {4, 7, 9} listed, unloading 7 leaves {4, 9}: 9 moves from position 2 to 1, and 7 gets -1.
  FListed.erase(FListed.begin() + Position);
  Relisted();
  return true;
}

void TSyntheticIDE::FillRequiredBy(int AKnown, TStrings* AList) {
  // Checked before counting: a budget of 3 serves three calls, and the fourth raises with the
  // caller's list untouched.
  if (FCallBudget > 0 && FRequiredByCalls >= FCallBudget) {
    throw Exception(
        Format("Dependants asked for %lld times: the walk does not end", FRequiredByCalls));
  }
  ++FRequiredByCalls;
  AList->Clear();
  for (int Requirer : ListedRequirers(AKnown)) AList->Add(FKnown[Requirer].FileName);
}

std::vector<int> TSyntheticIDE::ListedRequirers(int AKnown) const {
  std::vector<int> Listed;
  const auto It = FRequirers.find(UpperCase(ExtractFileName(FKnown[AKnown].FileName)));
  if (It == FRequirers.end()) return Listed;
  for (int Requirer : It->second) {
    if (FListPosition[Requirer] >= 0) Listed.push_back(Requirer);
  }
  // FRequirers holds indexes in the order the packages were added, which loads and unloads can
  // make differ from list order.
  std::sort(Listed.begin(), Listed.end(),
            [this](int A, int B) { return FListPosition[A] < FListPosition[B]; });
  return Listed;
}

void TSyntheticIDE::Relisted() {
  // Cleared first, so that a package just taken off the list does not keep its old position.
  std::fill(FListPosition.begin(), FListPosition.end(), -1);
  for (size_t I = 0; I < FListed.size(); ++I) FListPosition[FListed[I]] = static_cast<int>(I);
}
