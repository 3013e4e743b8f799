/*
 * Turns the bytes of a project group into the full names of its projects plus notes about entries
 * left out. ReadGroupFile picks the XML or the text reader by content, not by extension, and both
 * feed one TGroupReader, which checks names and gathers the result. Entries it cannot use become
 * notes, while errors that condemn the whole file leave as exceptions, so no partial result is
 * returned.
 */
#include "GroupFile.h"

#include "IDEFileName.h"
#include "IniText.h"
#include "MSBuildFile.h"
#include "StandInIDE.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"

namespace {

bool IsUsablePath(const String& Path) {
  // The cast matters where char is signed: bytes from 128 up would be negative, count as below 32
  // and get names with accented letters refused.
  for (char C : Path)
    if (static_cast<unsigned char>(C) < 32 || C == '<' || C == '>' || C == '|' || C == '"' ||
        C == '*' || C == '?')
      return false;
  return true;
}

bool IsProjectFile(const String& FileName) {
  const String Ext = ExtractFileExt(FileName);
  return SameText(Ext, ".dproj") || SameText(Ext, ".cbproj");
}

class TGroupReader {
 public:
  explicit TGroupReader(const String& AGroupFileName)
      : FGroupFileName(AGroupFileName), FDir(ExtractFilePath(AGroupFileName)) {}

  // One member as written at Line; a name that cannot become a project is
  // left out with a note.
  void Add(const String& Written, int Line) {
    const String Path = WindowsSeparators(Trim(Written));
    if (Path.empty()) return;
    const String Place = FGroupFileName + "(" + IntToStr(Line) + "): ";
    String Project;
    if (IsUsablePath(Path)) Project = ExpandFileName(IsRelativePath(Path) ? FDir + Path : Path);
    if (Project.empty() || !IsUsablePath(Path)) {
      // The order of these tests decides which note the user gets: the self test precedes the
      // extension test, or a .groupproj listing itself would be reported as no project file.
      Note(Place + "'" + Written + "' is not a file name; the group opens without it.");
    } else if (SameText(Project, FGroupFileName) || SameFile(Project, FGroupFileName)) {
      Note(Place + "the group lists itself; that entry is passed over.");
    } else if (!IsProjectFile(Project)) {
      // Groups do not nest, and nothing else opens as a project.
      Note(Place + "'" + Written +
           "' is not a project file (.dproj or .cbproj); the group opens without it.");
    } else if (Listed(Project)) {
      Note(Place + Project + " is listed twice; it opens once.");
    } else if (!FileExists(Project)) {
      Note(Place + Project + " does not exist; the group opens without it.");
    } else {
      FResult.Projects.push_back(Project);
    }
  }

  void Note(const String& Line) { FResult.Notes.push_back(Line); }
  // Moves the result out, so call it once, after the last Add or Note.
  TGroupFile Take() { return std::move(FResult); }
  const String& FileName() const { return FGroupFileName; }

 private:
  // Looks only at members already accepted, so a missing file named twice gets the "does not
  // exist" note both times.
  bool Listed(const String& Project) const {
    for (const String& Earlier : FResult.Projects)
      if (SameText(Earlier, Project) || SameFile(Earlier, Project)) return true;
    return false;
  }

  String FGroupFileName;
  String FDir;
  TGroupFile FResult;
};

// MSBuild's item list: names between ';', blanks around them dropped.
std::vector<String> SplitItems(const String& Include) {
  std::vector<String> Result;
  size_t Start = 0;
  // With <=, a trailing ';' gives one last empty item, which is dropped: for "A;" Start goes 0, 2,
  // then 3, which ends the loop.
  while (Start <= Include.size()) {
    size_t End = Include.find(';', Start);
    if (End == String::npos) End = Include.size();
    const String Item = Trim(Include.substr(Start, End - Start));
    if (!Item.empty()) Result.push_back(Item);
    Start = End + 1;
  }
  return Result;
}

// The projects a group's targets build with <MSBuild Projects="...">, for the
// note of a group that names its projects nowhere else.
void CollectBuiltProjects(const TXmlElement& E, std::vector<String>& Names) {
  if (E.Name == "MSBuild")
    if (const String* Projects = E.Attribute("Projects"))
      for (const String& Name : SplitItems(*Projects)) {
        // Names differing only in case count as one, and the first spelling is kept.
        bool Seen = false;
        for (const String& Earlier : Names) Seen |= SameText(Earlier, Name);
        if (!Seen) Names.push_back(Name);
      }
  for (const TXmlElement& C : E.Children) CollectBuiltProjects(C, Names);
}

void ReadXmlGroup(const TBytes& Data, TGroupReader& Reader) {
  const TXmlElement Root = ReadIDEXml(Data, Reader.FileName());
  if (Root.Name != "Project")
    throw EIDECommandError(Reader.FileName() + "(" + IntToStr(Root.Line) + "): <" + Root.Name +
                           "> is no project group; a group's root is <Project>, as the IDE "
                           "writes it.");
  bool AnyItem = false;
  for (const TXmlElement& Group : Root.Children) {
    if (Group.Name != "ItemGroup") continue;
    for (const TXmlElement& Item : Group.Children) {
      if (Item.Name != "Projects") continue;
      const String* Include = Item.Attribute("Include");
      if (!Include) continue;
      // Set before the names are checked: a group whose members are all turned down has their
      // notes and must not also be said to list none.
      AnyItem = true;
      for (const String& Name : SplitItems(*Include)) Reader.Add(Name, Item.Line);
    }
  }
  if (AnyItem) return;
  std::vector<String> Built;
  // Only targets directly under the root are searched, but inside them <MSBuild> is found at any
  // depth.
  for (const TXmlElement& C : Root.Children)
    if (C.Name == "Target") CollectBuiltProjects(C, Built);
  if (Built.empty()) {
    Reader.Note(Reader.FileName() + " lists no projects; it opens empty.");
    return;
  }
  String List;
  for (const String& Name : Built) List += (List.empty() ? "" : ", ") + Name;
  Reader.Note(Reader.FileName() + " names projects only in its build targets (" + List +
              "), not as members; it opens empty.");
}

void ReadTextGroup(const TBytes& Data, TGroupReader& Reader) {
  String Text;
  try {
    Text = DecodeIDEText(Data, Reader.FileName());
  } catch (const EParserError& E) {
    // Rethrown under the type that callers get for a group refused whole; the message already
    // carries file and line.
    throw EIDECommandError(E.GetMessage());
  }
  bool Any = false;
  ForEachTextLine(Text, [&](const String& Line, int LineNo) {
    // A line of this text that is no name at all is a file the user must fix.
    if (!IsUsablePath(Line))
      throw EIDECommandError(Reader.FileName() + "(" + IntToStr(LineNo) + "): '" + Line +
                             "' is not a file name");
    // Blank and comment lines never reach this callback, so a file holding nothing else still gets
    // the note below.
    Any = true;
    Reader.Add(Line, LineNo);
  });
  if (!Any) Reader.Note(Reader.FileName() + " lists no projects; it opens empty.");
}

}  // namespace

TGroupFile ReadGroupFile(const String& GroupFileName) {
  const TBytes Data = ReadIDEFile(GroupFileName);
  TGroupReader Reader(GroupFileName);
  if (HoldsXml(Data))
    ReadXmlGroup(Data, Reader);
  else
    ReadTextGroup(Data, Reader);
  return Reader.Take();
}
