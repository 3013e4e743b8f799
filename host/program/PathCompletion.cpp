/*
 * Offers the folders and the files with wanted extensions that can complete a half-typed Windows
 * path, by listing the folder typed so far, or the current directory if there is none.
 */
#include "PathCompletion.h"

#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

bool HasExtension(const String& Name, const std::vector<String>& Extensions) {
  for (const String& Extension : Extensions) {
    if (SameText(ExtractFileExt(Name), Extension)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<String> CompletePath(const String& Typed, const std::vector<String>& Extensions) {
  if (Typed.size() == 2 && Typed[1] == ':') {
    // Without this a bare "C:" would be looked up as a name in the current directory.
    return {Typed + "\\"};
  }
  const size_t Separator = Typed.find_last_of("\\/");
  // For "src\ma" Folder is "src\" and Start is "ma"; results keep Folder as typed, while the
  // expanded Directory serves only the lookup.
  const String Folder = Separator == String::npos ? String() : Typed.substr(0, Separator + 1);
  const String Start = Typed.substr(Folder.size());
  const String Directory =
      IncludeTrailingPathDelimiter(Folder.empty() ? GetCurrentDir() : ExpandFileName(Folder));
  std::vector<String> Result;
  for (const String& Name : ListDirectory(Directory)) {
    if (!StartsText(Start, Name)) {
      continue;
    }
    if (DirectoryExists(Directory + Name)) {
      Result.push_back(Folder + Name + "\\");
    } else if (HasExtension(Name, Extensions)) {
      Result.push_back(Folder + Name);
    }
  }
  return Result;
}
