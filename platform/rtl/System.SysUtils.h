#pragma once
// The runtime's utility unit, gathered from its pieces.
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.Exceptions.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
