// The IDE's MSBuild files come from anywhere: whatever bytes they hold, the
// reader gives a tree no deeper than its limit or one refusal naming the file,
// line and column, never a crash, a hang or a raise of anything else.
#include <cstdint>
#include <cstdlib>

#include "XmlDocument.h"

namespace {

size_t Depth(const TXmlElement& E) {
  size_t Deepest = 0;
  for (const TXmlElement& C : E.Children) Deepest = std::max(Deepest, Depth(C));
  return Deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TBytes Bytes(Data, Data + Size);
  try {
    const TXmlElement Root = ParseXml(Bytes, "x.dproj");
    if (Root.Name.empty()) std::abort();
    if (Depth(Root) > static_cast<size_t>(MaxXmlDepth)) std::abort();
  } catch (const EXmlError& E) {
    if (E.GetMessage().compare(0, 8, "x.dproj(") != 0) std::abort();
    if (E.Line() < 1 || E.Column() < 1) std::abort();
  }
  return 0;
}
