// bench_make_root N DIR ADDIN [LAYOUT]: writes a generated machine root
// (BenchRoot.h) for whole velmoran-ide runs, LAYOUT one-folder (the default)
// or folder-per-library, e.g.
//   velmoran-ide --root DIR --script bench/session.script
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "BenchRoot.h"

int main(int argc, char** argv) {
  BenchRoot::TLayout Layout = BenchRoot::TLayout::OneFolder;
  if ((argc != 4 && argc != 5) || (argc == 5 && !BenchRoot::LayoutFromName(argv[4], Layout))) {
    std::fprintf(
        stderr,
        "usage: bench_make_root PACKAGES DIR ADDIN_MODULE [one-folder|folder-per-library]\n");
    return 2;
  }
  try {
    BenchRoot::MakeBenchRoot(argv[2], std::atoi(argv[1]), argv[3], Layout);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "bench_make_root: %s\n", E.what());
    return 1;
  }
  return 0;
}
