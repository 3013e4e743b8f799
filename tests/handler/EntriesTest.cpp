// An entry resolved on its own, as a dry run sees it: what kind of name it
// became, what it will match, and what tells the user it can never work.
#include <gmock/gmock.h>

#include "System.SysUtils.Environment.h"
#include "System.SysUtils.h"
#include "uPackageVelmoran.Handler.Entries.h"

using ::testing::ElementsAre;

namespace {

const TEntryContext Context{"150", "C:\\BDS\\bin", "", "C:\\Work\\A"};

struct TKindCase {
  const char* Line;
  const char* Name;
  bool Wildcard;
  bool WholeName;
  const char* Prefix;
};

const TKindCase KindCases[] = {
    {"$(VM_ENTRY_BIN)\\dclfoo%LIBSUFFIX%.bpl", "dclfoo150.bpl", false, false, ""},
    {"+dcl*", "dcl*", true, false, "dcl"},
    {"..\\Bpl\\x.bpl", "C:\\Work\\Bpl\\x.bpl", false, true, ""},
    {"D:/Lib/./x.bpl", "D:\\Lib\\x.bpl", false, true, ""},
    {"Pkg\\dcl[a-c]*.bpl", "C:\\Work\\A\\Pkg\\dcl[a-c]*.bpl", true, true, "C:\\Work\\A\\Pkg\\dcl"},
    // The prefix stops before a letter a mask and a text comparison might
    // read differently.
    {"+dcl\xC3\xA9*", "dcl\xC3\xA9*", true, false, "dcl"},
    // A folder's comma is part of the name.
    {"C:\\Libs\\A,B\\dclComma150.bpl", "C:\\Libs\\A,B\\dclComma150.bpl", false, true, ""},
};

}  // namespace

TEST(EntriesTest, AnEntryResolvesToAKindOfName) {
  SetEnvironmentVariable("VM_ENTRY_BIN", "C:\\BDS\\bin");
  for (const TKindCase& Case : KindCases) {
    SCOPED_TRACE(Case.Line);
    const TPackageEntry Entry = ResolveEntry(Case.Line, Context);
    EXPECT_EQ(Entry.Line, Case.Line);
    EXPECT_EQ(Entry.Name, Case.Name);
    EXPECT_EQ(Entry.Wildcard, Case.Wildcard);
    EXPECT_EQ(Entry.WholeName, Case.WholeName);
    EXPECT_EQ(Entry.Prefix, Case.Prefix);
  }
}

TEST(EntriesTest, AnEntryTellsWhatKeepsItFromEverWorking) {
  DeleteEnvironmentVariable("VM_ENTRY_NOPE");
  DeleteEnvironmentVariable("VM_ENTRY_ALSO");
  SetEnvironmentVariable("VM_ENTRY_EMPTY", "");
  const TPackageEntry Undefined =
      ResolveEntry("C:\\Lib\\$(VM_ENTRY_NOPE)$(VM_ENTRY_EMPTY)\\$(VM_ENTRY_ALSO)x.bpl", Context);
  EXPECT_THAT(Undefined.UndefinedMacros, ElementsAre("VM_ENTRY_NOPE", "VM_ENTRY_ALSO"));
  EXPECT_EQ(Undefined.Name, "C:\\Lib\\x.bpl");

  const TPackageEntry Quoted = ResolveEntry("+\"C:\\My Packages\\x.bpl\"", Context);
  EXPECT_TRUE(Quoted.Quoted);
  EXPECT_TRUE(Quoted.AsWritten);
  EXPECT_FALSE(ResolveEntry("C:\\My Packages\\x.bpl", Context).Quoted);
}

TEST(EntriesTest, WildcardsMatchWholeNamesOrFileNames) {
  struct TCase {
    const char* Mask;
    const char* FileName;
    bool Matches;
  };
  for (const TCase& Case : {
           TCase{"dcl*", "C:\\Lib\\DCLX.bpl", true},
           TCase{"dcl*", "C:\\dcl\\x.bpl", false},
           TCase{"C:\\Lib\\*", "C:\\Lib\\Sub\\x.bpl", true},
           TCase{"C:\\Lib\\*", "D:\\Lib\\x.bpl", false},
           TCase{"C:\\Libs\\A,B\\*", "C:\\Libs\\A,B\\dclComma150.bpl", true},
       }) {
    SCOPED_TRACE(std::string(Case.Mask) + " " + Case.FileName);
    EXPECT_EQ(MatchesEntry(EntryOfName(Case.Mask), Case.FileName), Case.Matches);
  }
  EXPECT_TRUE(NamesPackage(EntryOfName("dclx.bpl"), "C:\\Lib\\DCLX.bpl", "DCLX.bpl"));
  EXPECT_FALSE(NamesPackage(EntryOfName("D:\\Lib\\dclx.bpl"), "C:\\Lib\\DCLX.bpl", "DCLX.bpl"));
  EXPECT_THROW(CheckMask(EntryOfName("dcl[")), EMaskException);
}

// The stored fields are comma text; read back, a quoted name keeps its comma.
TEST(EntriesTest, StoredCommaTextReadsBackAsTheSameEntries) {
  const std::vector<TPackageEntry> Entries = {EntryOfName("C:\\Libs\\A,B\\x.bpl"),
                                              EntryOfName("C:\\My Packages\\y.bpl"),
                                              EntryOfName(""), EntryOfName("+z*")};
  EXPECT_EQ(EntriesOfCommaText(CommaTextOf(Entries)), Entries);
}
