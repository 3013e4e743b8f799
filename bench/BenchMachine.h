#pragma once
// A machine root in a temporary folder for the benchmarks: the handler reads
// each project's settings file through the file layer, as it does in the IDE.
// The IDE's directory is published as BDSBIN, as the IDE does.
#include <vector>

#include "System.Classes.h"

class TBenchMachine {
 public:
  TBenchMachine();
  ~TBenchMachine();
  TBenchMachine(const TBenchMachine&) = delete;
  TBenchMachine& operator=(const TBenchMachine&) = delete;

  static const char* const BinDir;
  // The settings file of AProject (a Windows path on drive C:).
  void WriteSettings(const String& AProject, const std::vector<String>& ARequired,
                     const std::vector<String>& AForbidden);

 private:
  String FRootDir;
};
