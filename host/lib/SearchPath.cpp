#include "SearchPath.h"

#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

// A name that a folder's expanded form and a separator join to what
// ExpandFileName makes of the two: no separator, drive or "..", nothing
// ExpandFileName would trim at its end.
bool JoinsPlainly(const String& Name) {
  if (Name.empty() || Name.find_first_of("\\/:") != String::npos) return false;
  return Name.back() != '.' && Name.back() != ' ';
}

}  // namespace

void TSearchPath::Expand(const String& BinDir, const String& Path) {
  FBinDir = BinDir;
  FPath = Path;
  FExpanded = true;
  FDirs = {BinDir};
  for (const String& Dir : SplitString(Path, ';'))
    if (!Trim(Dir).empty()) FDirs.push_back(Trim(Dir));
  FFolders.clear();
  FBare.clear();
  for (const String& Dir : FDirs) {
    FFolders.push_back(ExpandFileName(IncludeTrailingPathDelimiter(Dir)));
    FBare.push_back(ExtractFileDir(FFolders.back() + "x"));
  }
}

String TSearchPath::Find(const String& BinDir, const String& Path, const String& BareName,
                         TFileIdentity* Identity) {
  if (!FExpanded || BinDir != FBinDir || Path != FPath) Expand(BinDir, Path);
  const bool Plain = JoinsPlainly(BareName);
  auto CandidateAt = [&](size_t I) {
    return Plain ? FFolders[I] + BareName
                 : ExpandFileName(IncludeTrailingPathDelimiter(FDirs[I]) + BareName);
  };
  std::vector<String> Folders = FBare;
  String Name = BareName;
  if (!Plain) {
    for (size_t I = 0; I < FDirs.size(); ++I) Folders[I] = ExtractFileDir(CandidateAt(I));
    Name = ExtractFileName(CandidateAt(0));
  }
  for (size_t From = 0; From < Folders.size();) {
    const std::vector<String> Rest(Folders.begin() + static_cast<ptrdiff_t>(From), Folders.end());
    const int Held = FirstDirectoryHolding(Rest, Name);
    if (Held < 0) break;
    const size_t At = From + static_cast<size_t>(Held);
    String Candidate = CandidateAt(At);
    TFileIdentity Found;
    if (GetFileIdentity(Candidate, Found) && Found.IsFile) {
      if (Identity) *Identity = Found;
      return Candidate;
    }
    From = At + 1;
  }
  return "";
}
