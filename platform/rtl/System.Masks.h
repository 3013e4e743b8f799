#pragma once
// File-mask matching: whole string, without regard to case; '*' any run, '?' one
// character, "[a-f]" one of a set, "[!a-f]" one outside it.
//   MatchesMask("dclAcme150.bpl", "DCL*") => true
//   MatchesMask("x.bpl", "[x") raises EMaskException naming the mask
#include <string>

#include "System.SysUtils.Exceptions.h"

using String = std::string;

bool MatchesMask(const String& FileName, const String& Mask);
