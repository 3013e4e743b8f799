#include "uPackageVelmoran.Consts.h"

// HInstance() is the module this file is linked into: the add-in module, whose
// string table carries the texts.
String SDescription() { return LoadStr(HInstance(), SDescriptionIdent); }

String SRequired() { return LoadStr(HInstance(), SRequiredIdent); }

String SForbidden() { return LoadStr(HInstance(), SForbiddenIdent); }
