// The form reader turns resource text into live components. A resource that is
// malformed, names unknown classes or gives values of the wrong kind must be
// refused with a form-resource error, never half-read into a crash, a hang or
// a leak of the components made so far.
#include <cstdint>
#include <cstdlib>

#include "System.Classes.DfmReader.h"
#include "Vcl.Forms.h"

namespace {

class TFuzzForm : public TForm {
 public:
  using TForm::TForm;
  void Read(const String& Text) { ReadFormText(Text, "FUZZ", "TFuzzForm"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String Text(reinterpret_cast<const char*>(Data), Size);
  try {
    ParseDfm(Text, "FUZZ");
  } catch (const EParserError& E) {
    if (E.GetMessage().rfind("FUZZ(", 0) != 0) std::abort();
    return 0;
  }
  TFuzzForm Form;
  try {
    Form.Read(Text);
  } catch (const Exception& E) {
    if (E.GetMessage().rfind("FUZZ", 0) != 0) std::abort();
  }
  return 0;
}
