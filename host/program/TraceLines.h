#pragma once
// The trace as a person reads it: one line a call, and the add-in's own
// record for a killed session (its Pending write-back value, hundreds of
// characters of file names) as one short line saying what it holds, counted.
// The whole text with --trace full.
#include "StandInIDE.h"

//   registry write K: Pending write-back="PackageVelmoran 2","restore|C:\..|Grid",loaded|C:\..,end
//     => registry write K: Pending write-back (1 restore, 1 loaded)
String TraceLine(const TTraceEvent& Event, bool Full);
