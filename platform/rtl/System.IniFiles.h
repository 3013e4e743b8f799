#pragma once
// An in-memory INI file, read whole: lines trimmed of chars 0..32, empty and ';'
// lines skipped, "[name]" opens a section (names without regard to case), lines
// before the first section skipped, "a = b" held as "a=b". A missing file reads
// as no sections. A section or key given twice: the first one wins.
#include <memory>
#include <string>
#include <vector>

#include "System.Classes.h"

class TMemIniFile : public TObject {
 public:
  // Reads FileName now (EFOpenError when it exists but cannot be read).
  explicit TMemIniFile(const String& FileName);
  TMemIniFile();  // empty, no file
  ~TMemIniFile() override;

  void SetText(const String& Text);  // parse from text instead of a file
  bool SectionExists(const String& Section) const;
  // Value after the first '=' of the first line whose name equals Ident.
  String ReadString(const String& Section, const String& Ident, const String& Default) const;
  // Replaces Strings' content with the section's lines, whole, in file order.
  void ReadSectionValues(const String& Section, TStrings& Strings) const;
  void ReadSections(TStrings& Strings) const;
  const String& GetFileName() const { return FFileName; }

 private:
  struct TSection {
    String Name;
    std::vector<String> Lines;
  };
  const TSection* FindSection(const String& Section) const;
  String FFileName;
  std::vector<TSection> FSections;
};
