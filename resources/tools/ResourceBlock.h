#pragma once
// Writes compiled resources as one resource block (Winapi.ResourceFormat.h),
// padded to the block alignment so blocks of several objects can follow each
// other in a module's resource section.
#include <cstdint>
#include <vector>

#include "RcScript.h"

namespace rc {

// Raises std::length_error when the block would not fit the format's 32-bit sizes.
std::vector<uint8_t> EncodeResourceBlock(const std::vector<Resource>& Resources);

}  // namespace rc
