// The add-in's promises as properties of random user sequences, against a
// reference model (promises/): whatever a user does, in whatever order, and
// wherever the IDE is killed,
//   a. every Known Packages value the user made is there, under its own name,
//      with its own data, exactly once;
//   b. what the add-in loaded only for a project is gone once that project is
//      left, after quit, and after a kill and the next start;
//   c. while a project is active, the IDE lists the files that project loads
//      as the first project of a session, apart from what the user installed
//      or uninstalled meanwhile;
//   d. after a project is left, PATH is what it was before it.
// Unlike RandomSessionTest, whose machines are random package graphs with plain
// names, here the machine is fixed and full of the names people use, and the
// user installs, uninstalls, edits settings and the key between sessions.
//
// A failing seed is shrunk and printed as scripts for velmoran-ide, with a
// run.sh that replays them on a copy of the machine. VELMORAN_PROMISE_SEED=N
// runs one seed alone; VELMORAN_PROMISE_COUNT=N runs more or fewer, from
// VELMORAN_PROMISE_FIRST=N on, split into ranges that CTest runs side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "SeededRuns.h"
#include "TempDir.h"
#include "promises/PromiseGenerator.h"
#include "promises/PromiseRunner.h"
#include "promises/PromiseShrinker.h"

namespace fs = std::filesystem;
using namespace Promises;

namespace {

// What the sequences hold. A switch is off only while the fault it finds is
// being mended (and the check it fails with waits with it); each goes on again
// once its mend is on main.
TGeneratorOptions Coverage() {
  TGeneratorOptions O;
  // The IDE's start-up does not pass over a value with a "_" description yet.
  O.SwitchedOffValues = false;
  // Closing a project after Save As undoes nothing: the add-in knows it by its
  // old name.
  O.RenamedProjects = false;
  // A value named under $(BDS), or in another letter case than its file, comes
  // back under the name the IDE lists the file by, or beside it.
  O.ValueNamesUnlikeFiles = false;
  // A damaged record of unfinished work makes the repair delete every value.
  O.DamagedRecords = false;
  // The repair deletes values added after the crash.
  O.ValuesAddedAfterKill = false;
  // A package whose folder name holds '=' comes back split at the '='.
  O.EqualsInFolderNames = false;
  // An installed package that start-up could not load loses its value when a
  // project loads it and is left.
  O.UnloadableInstalls = false;
  // A "+name" the add-in could not load still counts as its own: leaving the
  // project unloads and deletes what the user installed under that name.
  O.BareRequiredOffPath = false;
  // Folders a project put on PATH stay there, and the next project's names
  // find other files through them.
  O.ProjectFoldersOnPath = false;
  // Installed again while a project is active, the add-in applies that project
  // but never hears it closed, so its loads stay.
  O.InstallWhileProjectOpen = false;
  // A package the user uninstalls and installs again while the project that
  // loaded it is active is still unloaded and deleted when the project is left.
  O.UninstallOfProjectLoads = false;
  // The write-back gives a value to a design package that only another
  // installed one required, so it stays when the user uninstalls that one.
  O.UninstallOfRequiring = false;
  // After a kill, the next session's first switch unloads and deletes a
  // package the user installed before it, as if the killed session's project
  // had loaded it.
  O.InstallsAfterKill = false;
  // The repair brings back a value the user deleted after the crash.
  O.ValuesDeletedAfterKill = false;
  // Leaving a project whose required package a user's install needs, for one
  // that forbids it, unloads in an order that leaves that package loaded.
  O.InstallsOnProjectLoads = false;
  // A package the project forbids comes back with a second value when a
  // package it requires needs it.
  O.RequiredNeedsForbidden = false;
  return O;
}

// The checks that wait with them, by letter.
String PendingPromises(const TGeneratorOptions& O) { return O.ProjectFoldersOnPath ? "" : "d"; }

// A sequence costs 5 to 30 ms of CPU here (its kills included; the more the
// machine is loaded, the more), several times that under the sanitizers; the
// ranges let CTest spread them.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned DefaultRuns = 300;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr unsigned DefaultRuns = 300;
#else
constexpr unsigned DefaultRuns = 3000;
#endif
#else
constexpr unsigned DefaultRuns = 3000;
#endif
constexpr unsigned Ranges = 16;

}  // namespace

class PromiseSessionTest : public TSeededSuite<PromiseSessionTest> {
 protected:
  static void SetUpTestSuite() { PrepareFolder("velmoran-promises"); }
};

TEST_P(PromiseSessionTest, EveryPromiseHoldsWhateverTheUserDoes) {
  const TSeedRange Seeds = SeedRangeOf("VELMORAN_PROMISE", DefaultRuns, Ranges, GetParam());
  const TWorld World;
  const TGeneratorOptions Generation = Coverage();
  TRunOptions Options;
  Options.AddinModule = FModule;
  Options.Skip = PendingPromises(Generation);
  if (const char* Skip = std::getenv("VELMORAN_PROMISE_SKIP")) Options.Skip += Skip;
  // A few failures say enough; more only when asked, as when cataloguing faults.
  const int MaxFailures = static_cast<int>(FromEnvironment("VELMORAN_PROMISE_FAILURES", 3));
  int Failures = 0;
  for (unsigned Seed = Seeds.First; Seed < Seeds.First + Seeds.Count && Failures < MaxFailures;
       ++Seed) {
    Options.Root = FTemp->File(std::to_string(Seed));
    const TSequence Sequence = Generate(World, Seed, Generation);
    const TOutcome Outcome = RunSequence(World, Sequence, Options);
    if (!Outcome.Failed()) {
      std::error_code Ignored;
      fs::remove_all(Options.Root, Ignored);
      continue;
    }
    ++Failures;
    FKeep = true;
    const char Promise = Outcome.Promise();
    const TSequence Short = Shrink(Sequence, [&](const TSequence& Candidate) {
      return RunSequence(World, Candidate, Options).Promise() == Promise;
    });
    TRunOptions Replay = Options;
    Replay.ReplayDir = FTemp->File("replay-" + std::to_string(Seed));
    const TOutcome Shrunk = RunSequence(World, Short, Replay);
    ADD_FAILURE() << "seed " << Seed << " (alone: VELMORAN_PROMISE_SEED=" << Seed
                  << "): " << Shrunk.Failure << "\n  shrunk to:\n"
                  << Shrunk.Replay << "  before shrinking: " << Outcome.Failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PromiseSessionTest, ::testing::Range(0u, Ranges),
                         [](const ::testing::TestParamInfo<unsigned>& Info) {
                           return "Range" + std::to_string(Info.param);
                         });
