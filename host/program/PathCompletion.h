#pragma once
// The Windows paths of the machine that a path being typed at the prompt can go
// on to, for Tab: folders (ending in '\') and the files of the kinds asked for,
// their names compared without regard to case, as the file layer looks them up.
// What was typed stays as typed in front; a relative path is taken against the
// IDE's current directory.
//   CompletePath("Inv", {".dproj"})        => {"Inventory\"}
//   CompletePath("Inventory\", {".dproj"}) => {"Inventory\Inventory.dproj", "Inventory\Packages\"}
//   CompletePath("c:", {".dproj"})         => {"c:\"}
#include <string>
#include <vector>

using String = std::string;

std::vector<String> CompletePath(const String& Typed, const std::vector<String>& Extensions);
