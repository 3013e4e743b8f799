/*
 * Looks a file name up in BinDir and the PATH folders, doing the costly work in stages that are
 * kept between calls. Expand rebuilds the parallel lists FDirs, FFolders and FBare when BinDir or
 * PATH changes; AskFolders picks the indexes of the usable folders into FLive once per command.
 * Find asks the folder indexes first and confirms each hit on disk.
 */
#include "SearchPath.h"

#include <unordered_set>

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
  // BinDir goes in untested, so index 0 exists even with an empty PATH; Find relies on that.
  FDirs = {BinDir};
  for (const String& Dir : SplitString(Path, ';'))
    if (!Trim(Dir).empty()) FDirs.push_back(Trim(Dir));
  // FLive holds indexes into the lists being rebuilt, so it must be filled anew before its next
  // use.
  FAsked = false;
  FFolders.clear();
  FBare.clear();
  for (const String& Dir : FDirs) {
    FFolders.push_back(ExpandFileName(IncludeTrailingPathDelimiter(Dir)));
    // The added "x" stands in for a file name: "C:\Lib\x" gives "C:\Lib".
    FBare.push_back(ExtractFileDir(FFolders.back() + "x"));
  }
}

void TSearchPath::AskFolders() {
  FAsked = true;
  FLive.clear();
  std::unordered_set<String> Seen;
  for (size_t I = 0; I < FBare.size(); ++I)
    if (Seen.insert(UpperCase(FBare[I])).second && DirectoryExists(FBare[I])) FLive.push_back(I);
}

String TSearchPath::Find(const String& BinDir, const String& Path, const String& BareName,
                         TFileIdentity* Identity) {
  if (!FExpanded || BinDir != FBinDir || Path != FPath) Expand(BinDir, Path);
  const bool Plain = JoinsPlainly(BareName);
  auto CandidateAt = [&](size_t I) {
    return Plain ? FFolders[I] + BareName
                 : ExpandFileName(IncludeTrailingPathDelimiter(FDirs[I]) + BareName);
  };
  if (!FAsked) AskFolders();
  // A name ExpandFileName changes may lead elsewhere than the folders: every
  // folder is asked then.
  std::vector<size_t> Order = FLive;
  std::vector<String> Folders;
  String Name = BareName;
  if (Plain) {
    for (size_t I : Order) Folders.push_back(FBare[I]);
  } else {
    // With a name such as "..\a.bpl", the folder "C:\Lib" leads to "C:\a.bpl", so the folder to
    // ask is taken from each expanded candidate, and FLive is not used.
    Order.clear();
    for (size_t I = 0; I < FDirs.size(); ++I) {
      Order.push_back(I);
      Folders.push_back(ExtractFileDir(CandidateAt(I)));
    }
    Name = ExtractFileName(CandidateAt(0));
  }
  for (size_t From = 0; From < Folders.size();) {
    const std::vector<String> Rest(Folders.begin() + static_cast<ptrdiff_t>(From), Folders.end());
    const int Held = FirstDirectoryHolding(Rest, Name);
    if (Held < 0) break;
    // Held counts from the start of Rest: with From 1 and Held 2, At is 3. Order then turns At
    // into an index of FDirs.
    const size_t At = From + static_cast<size_t>(Held);
    String Candidate = CandidateAt(Order[At]);
    TFileIdentity Found;
    if (GetFileIdentity(Candidate, Found) && Found.IsFile) {
      if (Identity) *Identity = Found;
      return Candidate;
    }
    // The hit was not a file that could be identified, for instance a directory of that name, so
    // the search resumes behind it.
    From = At + 1;
  }
  return "";
}
