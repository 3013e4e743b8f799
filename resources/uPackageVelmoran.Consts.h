#pragma once
// The add-in's resource strings. They live in the module's string table, so a
// translated module changes them without a rebuild; each read loads the entry
// again from the module that holds this unit.
#include "Winapi.Windows.h"

// The add-in's name: its icon group, the ident of its images in the IDE's
// image list; and its caption: the menu command, the dialog, the title.
constexpr const char* AddinName = "PackageVelmoran";
constexpr const char* AddinCaption = "Package Velmoran";

constexpr UINT SDescriptionIdent = 65520;
constexpr UINT SRequiredIdent = 65521;
constexpr UINT SForbiddenIdent = 65522;

// "Enables the IDE to handle project specific design packages."
String SDescription();
// "Required", the caption above the required packages of the options dialog.
String SRequired();
// "Forbidden", the caption above the forbidden packages.
String SForbidden();
