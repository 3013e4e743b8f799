/*
 * Compares what a run left behind with what the model expects and puts a difference into words.
 * The two Known Packages checks share one test per user value; they differ in which values they
 * look at and in whether foreign values count. The list and PATH checks instead compare whole sets
 * and sequences with the model's listed files and base folders.
 */
#include "PromiseChecks.h"

#include <algorithm>
#include <set>

#include "RegistryStore.h"
#include "System.SysUtils.h"

namespace Promises {

namespace {

String Quoted(const String& Text) { return "\"" + Text + "\""; }

// Goes on through the key after the value is found, because a second name for the same file may
// come later. Names are compared exactly, letter case included. When the name designates no file,
// File is empty and the second-value test is off, so such values are not taken for each other.
String CheckUserValue(const TModel& M, const TKnown& Key, const TValue& V) {
  const String File = M.Designates(V.Name);
  bool Found = false;
  for (const auto& [Name, Data] : Key) {
    if (Name == V.Name) {
      Found = true;
      if (Data != V.Data)
        return "a: the value " + Quoted(V.Name) + " holds " + Quoted(Data) + ", not " +
               Quoted(V.Data);
    } else if (!File.empty() && M.Designates(Name) == File) {
      return "a: the value " + Quoted(V.Name) + " has a second value naming its file, " +
             Quoted(Name);
    }
  }
  if (!Found) {
    for (const auto& [Name, Data] : Key)
      if (SameText(Name, V.Name) || (!File.empty() && M.Designates(Name) == File))
        return "a: the value " + Quoted(V.Name) + " is there only as " + Quoted(Name);
    return "a: the value " + Quoted(V.Name) + "=" + Quoted(V.Data) + " is lost";
  }
  return "";
}

bool IsUserValue(const TModel& M, const String& Name) {
  return std::any_of(M.Values.begin(), M.Values.end(),
                     [&](const TValue& V) { return V.Name == Name; });
}

}  // namespace

String CheckKnownWhileRunning(const TModel& M, const TKnown& Key) {
  for (const TValue& V : M.Values) {
    const String File = M.Designates(V.Name);
    // Leaves out values that name no file, files in M.Disturbed and files missing from M.Listed;
    // the check at rest makes none of these exceptions.
    if (File.empty() || M.Disturbed.count(File)) continue;
    if (std::find(M.Listed.begin(), M.Listed.end(), File) == M.Listed.end()) continue;
    String Wrong = CheckUserValue(M, Key, V);
    if (!Wrong.empty()) return Wrong;
  }
  return "";
}

String CheckKnownAtRest(const TModel& M, const TKnown& Key) {
  for (const TValue& V : M.Values) {
    String Wrong = CheckUserValue(M, Key, V);
    if (!Wrong.empty()) return Wrong;
  }
  // The first pass finds user values that were lost or changed; this one finds values that are not
  // the user's, which pass only if they designate a file in M.Idle.
  for (const auto& [Name, Data] : Key) {
    if (IsUserValue(M, Name)) continue;
    const String File = M.Designates(Name);
    // The IDE lists what an installed package requires as installed too once
    // the add-in loads it again.
    if (!File.empty() && std::find(M.Idle.begin(), M.Idle.end(), File) != M.Idle.end()) continue;
    return "b: Known Packages holds " + Quoted(Name) + "=" + Quoted(Data) +
           ", which the user never installed";
  }
  return "";
}

String CheckListed(const TModel& M, const std::vector<TPackageRecord>& Packages) {
  // Design packages: a runtime package that one pulled in stays when the
  // design package goes, as the IDE leaves it.
  std::set<String> Listed;
  // Both sets must hold upper-case full paths to be comparable, so quotes are taken off and the
  // name is expanded first.
  for (const TPackageRecord& R : Packages)
    if (!R.RunOnly) Listed.insert(UpperCase(ExpandFileName(AnsiDequotedStr(R.FileName))));
  std::set<String> Expected;
  for (const String& F : M.Listed)
    if (!M.Package(F)->RunOnly) Expected.insert(F);
  // Chooses the wording only; the sets are compared the same way either way.
  const bool Active = M.Active >= 0 && M.AddinOn;
  String Extra;
  String Missing;
  for (const String& F : Listed)
    if (!Expected.count(F)) Extra += "\n      " + F;
  for (const String& F : Expected)
    if (!Listed.count(F)) Missing += "\n      " + F;
  if (Extra.empty() && Missing.empty()) return "";
  String What = Active ? "c: while " + M.Projects[static_cast<size_t>(M.Active)].File +
                             " is active, the IDE lists what it does not load as the first "
                             "project of a session"
                       : "b: with no project active, the IDE lists other packages than the "
                         "user installed";
  if (!Extra.empty()) What += "\n    listed, but not expected:" + Extra;
  if (!Missing.empty()) What += "\n    expected, but not listed:" + Missing;
  return What;
}

String CheckPath(const TModel& M, const String& Path) {
  std::vector<String> Pieces;
  size_t From = 0;
  // "A;;B;" splits into A, empty, B, empty. The empty pieces are dropped below, so doubled or
  // trailing separators make no difference.
  for (;;) {
    const size_t Semi = Path.find(';', From);
    Pieces.push_back(Path.substr(From, Semi == String::npos ? String::npos : Semi - From));
    if (Semi == String::npos) break;
    From = Semi + 1;
  }
  std::erase(Pieces, String());
  // The folders of the active project's own packages, split as PATH splits them.
  std::vector<String> Allowed;
  if (M.Active >= 0 && M.AddinOn) {
    for (const TEntry& E : M.Projects[static_cast<size_t>(M.Active)].Settings.Required) {
      if (E.Kind != TEntry::File) continue;
      String Dir = ExtractFileDir(M.Package(E.Key)->File);
      // A folder name may itself hold ';': "C:\Libs\A;B" allows the pieces "C:\Libs\A" and "B".
      for (size_t Semi; (Semi = Dir.find(';')) != String::npos; Dir = Dir.substr(Semi + 1))
        Allowed.push_back(Dir.substr(0, Semi));
      Allowed.push_back(Dir);
    }
  }
  size_t Front = 0;
  // Strips allowed folders from the front only, and only while more pieces than the base remain,
  // so a base folder that is also allowed is not eaten. With base A;B and X allowed, X;A;B gives
  // Front 1 and passes; A;X;B keeps Front 0 and fails with three pieces against two.
  while (Pieces.size() - Front > M.Base.size() &&
         std::any_of(Allowed.begin(), Allowed.end(),
                     [&](const String& A) { return SameText(A, Pieces[Front]); }))
    ++Front;
  bool Same = Pieces.size() - Front == M.Base.size();
  for (size_t I = 0; Same && I < M.Base.size(); ++I) Same = SameText(Pieces[Front + I], M.Base[I]);
  if (Same) return "";
  String Expected;
  for (const String& B : M.Base) Expected += (Expected.empty() ? "" : ";") + B;
  return "d: PATH is " + Quoted(Path) + "; expected " + Quoted(Expected) +
         (Allowed.empty() ? String() : ", with the active project's own folders in front");
}

TKnown SavedKnownPackages(const String& Root) {
  TKnown Result;
  for (const Registry::TKey& Key : ReadSavedRegistry(Root))
    if (SameText(Key.Path, "Software\\Embarcadero\\BDS\\18.0\\Known Packages"))
      for (const Registry::TValue& V : Key.Values) Result.emplace_back(V.Name, V.Data);
  return Result;
}

}  // namespace Promises
