// bench_make_root N DIR ADDIN: writes a generated machine root (BenchRoot.h)
// for whole velmoran-ide runs, e.g.
//   velmoran-ide --root DIR --script bench/session.script
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "BenchRoot.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_make_root PACKAGES DIR ADDIN_MODULE\n");
    return 2;
  }
  try {
    BenchRoot::MakeBenchRoot(argv[2], std::atoi(argv[1]), argv[3]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "bench_make_root: %s\n", E.what());
    return 1;
  }
  return 0;
}
