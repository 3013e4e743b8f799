/*
 * Turns the records the IDE hands over into the text of the listing commands. Each formatter goes
 * through its list once, in the order given, and builds a single string that it returns, so it
 * keeps no state and writes to no stream. An empty list gives an empty string, except that
 * FormatProjects still prints a group. Names and descriptions go in unescaped, so whoever prints
 * the result has to guard the terminal.
 */
#include "Listings.h"

#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"

namespace {

// One side of zero is enough to count as no image: 0x16 gives "no image", 24x24 gives "24x24
// image".
String ImageText(const TPixelImage& Image) {
  if (Image.Width == 0 || Image.Height == 0) {
    return "no image";
  }
  return std::to_string(Image.Width) + "x" + std::to_string(Image.Height) + " image";
}

// Captions carry '&' for the accelerator key; "&&" stands for a literal '&'.
String PlainCaption(const String& Caption) {
  String Result;
  for (size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] == '&') {
      // The length test comes first, so a lone '&' at the very end is dropped without reading past
      // it. "R&&D &Tools" becomes "R&D Tools".
      if (I + 1 < Caption.size() && Caption[I + 1] == '&') {
        Result += '&';
        ++I;
      }
      continue;
    }
    Result += Caption[I];
  }
  return Result;
}

}  // namespace

String FormatPackages(const std::vector<TPackageRecord>& Packages, bool Long) {
  String Result;
  for (const TPackageRecord& Package : Packages) {
    Result += Package.FileName;
    if (Long) {
      String Flags = Package.RunOnly ? "runtime" : "design";
      if (Package.IDEPackage) {
        Flags += ",IDE";
      }
      if (Package.IsModule) {
        Flags += ",module";
      }
      Result += "  " + Package.Name + "  " + Flags + "  \"" + Package.Description + "\"";
      if (!Package.RequiredBy.empty()) {
        String By;
        // Short names: the full ones are on their own lines of the listing.
        // They come as loaded, so quoted with QuoteFileNames=1; a short name
        // cut from a quoted one would keep its closing quote.
        for (const String& Name : Package.RequiredBy) {
          By += (By.empty() ? "" : ", ") + ExtractFileName(AnsiDequotedStr(Name, '"'));
        }
        // The break goes in front because the one that ends the entry is added below for both
        // forms.
        Result += "\n    required by: " + By;
      }
    }
    Result += "\n";
  }
  return Result;
}

String FormatKnownPackages(const std::vector<std::pair<String, String>>& Values) {
  String Result;
  for (const auto& [Name, Data] : Values) {
    Result += Name + "=" + Data + "\n";
  }
  return Result;
}

String FormatKnownListing(const std::vector<TKnownPackageRecord>& Values) {
  String Result;
  for (const TKnownPackageRecord& V : Values) {
    String Marks;
    if (V.SwitchedOff) Marks = "switched off";
    // Both marks can apply, giving "[switched off, file not found]".
    if (!V.FileFound) Marks += String(Marks.empty() ? "" : ", ") + "file not found";
    Result += V.Name + "=" + V.Data + (Marks.empty() ? "" : "  [" + Marks + "]") + "\n";
  }
  return Result;
}

String FormatEnvironment(const std::vector<std::pair<String, String>>& Block) {
  return FormatKnownPackages(Block);
}

String FormatMenu(const std::vector<TMenuEntry>& Entries) {
  String Result;
  for (const TMenuEntry& Entry : Entries) {
    // Two blanks a level. Depth must not be negative: the cast would make it a huge count.
    Result += String(static_cast<size_t>(Entry.Depth) * 2, ' ');
    Result += Entry.Enabled ? "[x] " : "[ ] ";
    String Caption = PlainCaption(Entry.Caption);
    Result += Caption == "-" ? String("----") : Caption;
    if (!Entry.Name.empty()) {
      Result += "  (" + Entry.Name + ")";
    }
    // Index 0 is a real image; only a negative one means there is none.
    if (Entry.ImageIndex >= 0) {
      Result += "  image " + std::to_string(Entry.ImageIndex);
    }
    Result += "\n";
  }
  return Result;
}

String FormatAboutEntries(const std::vector<TAboutEntry>& Entries) {
  String Result;
  for (const TAboutEntry& Entry : Entries) {
    Result += "#" + std::to_string(Entry.Index) + " " + Entry.Title + "  (" +
              ImageText(Entry.Image) + ")\n";
    // The description may hold several lines (text, then copyright).
    String Line;
    // The added break flushes the last line, which would otherwise stay in Line: "A\r\nB" prints A
    // and B, each indented by four. An empty description therefore still prints one line of
    // blanks.
    for (char C : Entry.Description + "\n") {
      if (C == '\n') {
        if (!Line.empty() && Line.back() == '\r') {
          Line.pop_back();
        }
        Result += "    " + Line + "\n";
        Line.clear();
      } else {
        Line += C;
      }
    }
  }
  return Result;
}

String FormatSplashEntries(const std::vector<TSplashEntry>& Entries) {
  String Result;
  for (const TSplashEntry& Entry : Entries) {
    Result += Entry.Caption + "  (" + ImageText(Entry.Image) + ")\n";
  }
  return Result;
}

String FormatProjects(
    const std::vector<String>& Projects, const String& Active, const String& Group,
    const std::function<std::vector<TExcludedPackage>(const String&)>& Exclusions) {
  String Result;
  if (!Group.empty()) {
    Result += "group " + Group + "\n";
  }
  for (const String& Project : Projects) {
    // Compared without regard to case, so a path spelled differently in that way still gets its
    // star.
    Result += (SameText(Project, Active) ? "* " : "  ") + Project + "\n";
    // Calling an empty std::function would throw, so without one only the project lines are
    // printed.
    if (!Exclusions) continue;
    for (const TExcludedPackage& E : Exclusions(Project)) {
      Result += "      excludes " + E.FileName;
      if (!E.Description.empty()) Result += " (" + E.Description + ")";
      Result += "\n";
    }
  }
  return Result;
}
