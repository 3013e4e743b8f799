#pragma once
// What the seeded tests share (random sessions, promise sessions, plan
// sessions): which seeds a range runs, told by the environment, and the one
// folder their machines go in, with the add-in module copied there once.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TempDir.h"

// The environment's number, or Default when it is unset or empty.
unsigned FromEnvironment(const char* Name, unsigned Default);

// The seeds one range runs. PREFIX_SEED=N runs that seed alone, in range 0;
// else the ranges share PREFIX_COUNT seeds (DefaultRuns) from PREFIX_FIRST (1).
//   SeedRangeOf("VELMORAN_PLAN", 4000, 10, 3) => {1201, 400}
struct TSeedRange {
  unsigned First = 0;
  unsigned Count = 0;
};
TSeedRange SeedRangeOf(const std::string& Prefix, unsigned DefaultRuns, unsigned Ranges,
                       unsigned Range);

// The suite's folder, on memory when the machine has it: the IDE syncs its
// registry log, and on a disk those waits, not the code, would set the pace.
// The module is copied once, so that every machine links it instead of
// copying it. Kept, with its machines, once a run has failed. Each suite
// (TSuite) has its own.
template <class TSuite>
class TSeededSuite : public ::testing::TestWithParam<unsigned> {
 protected:
  static void PrepareFolder(const std::string& Name) {
    namespace fs = std::filesystem;
    const fs::path Module = VELMORAN_ADDIN_MODULE;
    ASSERT_TRUE(fs::exists(Module)) << Module;
    std::error_code NoShm;
    FTemp.emplace(Name, fs::is_directory("/dev/shm", NoShm) ? "/dev/shm" : "");
    FModule = FTemp->File(Module.filename().string());
    fs::copy_file(Module, FModule);
  }
  static void TearDownTestSuite() {
    if (FKeep) FTemp->Keep();
    FTemp.reset();
  }
  static inline std::optional<TTempDir> FTemp;
  static inline std::string FModule;
  static inline bool FKeep = false;
};
