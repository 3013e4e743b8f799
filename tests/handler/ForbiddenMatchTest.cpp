// Which of the IDE's packages a project's Forbidden entries designate: exact
// names by file name or short file name, wildcards by file mask, the IDE's own
// packages only by exact name.
#include <gmock/gmock.h>

#include "HandlerFixture.h"
#include "System.SysUtils.h"

using namespace fixture;

namespace {

struct TMatchCase {
  std::vector<String> Forbidden;
  std::vector<String> Calls;         // unloads, by short file name
  std::vector<String> LastUnloaded;  // file names
};

std::ostream& operator<<(std::ostream& Out, const TMatchCase& Case) {
  for (const String& Entry : Case.Forbidden) Out << Entry << " ";
  return Out;
}

const String Std = String(BinDir) + "\\dclstd150.bpl";

const TMatchCase MatchCases[] = {
    // The IDE's own dclstd150 is left out of wildcards.
    {{"+dcl*"}, {"unload dclAcmeDB150.bpl", "unload dclAcme150.bpl"}, {AcmeDB, Acme}},
    // Without "+", a wildcard is joined with the default path and matches
    // whole file names, so only packages in the project's folder.
    {{"dcl*"}, {}, {}},
    {{"C:\\Acme\\Bpl\\*DB*"}, {"unload dclAcmeDB150.bpl"}, {AcmeDB}},
    {{"+dclAcme[A-Z]*"}, {"unload dclAcmeDB150.bpl"}, {AcmeDB}},
    // ...but an exact name takes it.
    {{"$(BDSBIN)\\dclstd%LIBSUFFIX%.bpl"}, {"unload dclstd150.bpl"}, {Std}},
    // Two entries for one package take it once.
    {{"+DCLACME150.BPL", "c:\\acme\\bpl\\dclacme150.bpl"},
     {"unload dclAcmeDB150.bpl", "unload dclAcme150.bpl"},
     {AcmeDB, Acme}},
    {{"+nothere.bpl", "D:\\None\\x.bpl", "+*.none"}, {}, {}},
    // A runtime package goes with its dependants but is not remembered.
    {{"+*R150.bpl"},
     {"unload dclAcmeDB150.bpl", "unload dclAcme150.bpl", "unload AcmeR150.bpl"},
     {AcmeDB, Acme}},
};

}  // namespace

class TForbiddenMatchTest : public THandlerTest,
                            public ::testing::WithParamInterface<TMatchCase> {};

TEST_P(TForbiddenMatchTest, UnloadsWhatTheEntriesDesignate) {
  WriteSettings(ProjectA, "", {}, GetParam().Forbidden);
  StartIDE();

  Handler().HandleProjectChange(ProjectA);

  EXPECT_EQ(PackageCalls(), GetParam().Calls);
  EXPECT_EQ(SplitComma(Handler().GetLastUnloaded()), GetParam().LastUnloaded);
}

INSTANTIATE_TEST_SUITE_P(Entries, TForbiddenMatchTest, ::testing::ValuesIn(MatchCases));
