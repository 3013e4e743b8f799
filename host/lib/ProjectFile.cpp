/*
 * Reads the packages a project excludes from its XML and turns a written name into a full file
 * name. Macros are expanded only in ExcludedPackageFile, so the result follows the environment at
 * that moment.
 */
#include "ProjectFile.h"

#include "KnownPackages.h"
#include "MSBuildFile.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Paths.h"

namespace {

void CollectExcluded(const TXmlElement& E, std::vector<TExcludedPackage>& Found) {
  for (const TXmlElement& C : E.Children) {
    const String* Name = C.Attribute("Name");
    // The list and its entries share one element name, so the parent and the Name attribute tell
    // an entry apart.
    if (E.Name == "Excluded_Packages" && C.Name == "Excluded_Packages" && Name) {
      const String Written = Trim(*Name);
      bool Seen = Written.empty();
      for (const TExcludedPackage& Earlier : Found) Seen |= SameText(Earlier.FileName, Written);
      if (!Seen) Found.push_back({Written, Trim(C.Text)});
      continue;
    }
    CollectExcluded(C, Found);
  }
}

// "%NAME%" as Windows' command line and the IDE's older dialogs write it.
String ExpandPercentMacros(const String& Text) {
  String Result;
  size_t At = 0;
  while (At < Text.size()) {
    const size_t Open = Text.find('%', At);
    if (Open == String::npos) break;
    const size_t Close = Text.find('%', Open + 1);
    if (Close == String::npos) break;
    const String Name = Text.substr(Open + 1, Close - Open - 1);
    Result += Text.substr(At, Open - At);
    if (!Name.empty() && IsEnvironmentVariableSet(Name)) {
      Result += GetEnvironmentVariable(Name);
      At = Close + 1;
    } else {
      // Not a variable: the first '%' stays, and the second may open one.
      Result += '%';
      // In 50%_%BDS% the name _ is not set, so the search resumes after the first sign and still
      // expands BDS.
      At = Open + 1;
    }
  }
  return Result + Text.substr(At);
}

}  // namespace

TProjectFile ReadProjectFile(const String& FileName) {
  const TBytes Data = ReadIDEFile(FileName);
  TProjectFile Result;
  if (!HoldsXml(Data)) return Result;
  const TXmlElement Root = ReadIDEXml(Data, FileName);
  CollectExcluded(Root, Result.ExcludedPackages);
  return Result;
}

String ExcludedPackageFile(const String& Written) {
  // $(NAME) goes first, so a %NAME% inside its value is expanded too.
  return ExpandFileName(ExpandPercentMacros(ExpandEnvironment(Written)));
}
