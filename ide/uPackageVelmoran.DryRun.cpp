// The dry run a tool of the IDE asks for: the handler works out the switch
// and says it, without making it.
#include "uPackageVelmoran.h"

#include "uPackageVelmoran.Config.h"
#include "uPackageVelmoran.Handler.Plan.h"
#include "uPackageVelmoran.Handler.h"

void TPackageNotifier::DescribeProjectChange(const String& FileName, const String* ADefaultPath,
                                             const TStrings* ARequired, const TStrings* AForbidden,
                                             const TStrings* AListedFirst, TStrings* ALines) {
  std::unique_ptr<TVelmoranConfig> Edited;
  if (ARequired) {
    Edited = std::make_unique<TVelmoranConfig>();
    // The dialog shows and edits the stored form of the default path.
    if (ADefaultPath) Edited->SetDefaultPath(*ADefaultPath);
    Edited->GetListRequired()->Assign(*ARequired);
    if (AForbidden) Edited->GetListForbidden()->Assign(*AForbidden);
  }
  std::vector<String> ListedFirst;
  if (AListedFirst) ListedFirst = AListedFirst->ToVector();
  for (const String& Line :
       DescribePlan(FPackageHandler->PlanProjectChange(FileName, Edited.get(), ListedFirst)))
    ALines->Add(Line);
}

extern "C" void DescribeProjectChange(const String& AFileName, const String* ADefaultPath,
                                      const TStrings* ARequired, const TStrings* AForbidden,
                                      const TStrings* AListedFirst, TStrings* ALines) {
  TPackageNotifier* Notifier = TPackageNotifier::Current();
  if (!Notifier) throw Exception("Package Velmoran is not running.");
  Notifier->DescribeProjectChange(AFileName, ADefaultPath, ARequired, AForbidden, AListedFirst,
                                  ALines);
}
