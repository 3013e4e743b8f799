// A project's settings file comes from anywhere (another editor, a merge, a
// truncated copy). Whatever its bytes, loading it must not crash or hang, and
// once saved, settings must survive being loaded and saved again unchanged.
#include <cstdint>
#include <cstdlib>

#include "ScratchRoot.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.h"
#include "uPackageVelmoran.Config.h"

namespace {

bool SameLines(const TStrings& A, const TStrings& B) {
  if (A.GetCount() != B.GetCount()) return false;
  for (int I = 0; I < A.GetCount(); ++I)
    if (A.Get(I) != B.Get(I)) return false;
  return true;
}

bool SameSettings(const TVelmoranConfig& A, const TVelmoranConfig& B) {
  return A.GetDefaultPath() == B.GetDefaultPath() &&
         SameLines(*A.GetListRequired(), *B.GetListRequired()) &&
         SameLines(*A.GetListForbidden(), *B.GetListForbidden());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMachineRoot(ScratchRoot());
  ForceDirectories("C:\\Work");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  WriteAllBytesAtomic("C:\\Work\\In.velmrn", TBytes(Data, Data + Size));
  TVelmoranConfig First;
  First.LoadFromFile("C:\\Work\\In.dproj");
  if (First.GetFileName() != "C:\\Work\\In.dproj") std::abort();

  // The first save may drop what the code page cannot hold, and an entry may
  // then read back as a comment or a section header (a line is all the file
  // has); from the second save on nothing may change.
  First.SaveToFile("C:\\Work\\Once.dproj");
  TVelmoranConfig Second;
  Second.LoadFromFile("C:\\Work\\Once.dproj");
  Second.SaveToFile("C:\\Work\\Twice.dproj");
  TVelmoranConfig Third;
  Third.LoadFromFile("C:\\Work\\Twice.dproj");
  Third.SaveToFile("C:\\Work\\Thrice.dproj");
  TVelmoranConfig Fourth;
  Fourth.LoadFromFile("C:\\Work\\Thrice.dproj");
  if (!SameSettings(Third, Fourth)) std::abort();
  if (ReadAllBytes("C:\\Work\\Twice.velmrn") != ReadAllBytes("C:\\Work\\Thrice.velmrn"))
    std::abort();
  return 0;
}
