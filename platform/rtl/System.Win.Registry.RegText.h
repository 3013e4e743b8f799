#pragma once
// The text of a .reg file: which encoding its bytes are in, and, when they
// were damaged on the way from regedit, what is damaged and where, before a
// single line is read. Not for callers outside the platform.
//
// Encoding: a byte-order mark; else UTF-16 when the text starts as regedit's
// 5.00 export does without its mark ('W' 00 'i' 00 ..., or 00 'W' ...); else
// UTF-8 when the whole file is; else the ANSI code page (REGEDIT4).
//   {FF FE 'W' 00 ...}       => UTF-16 LE
//   {'W' 00 'i' 00 ...}      => UTF-16 LE
//   {'R' 'E' 'G' ... E9 ...} => ANSI
//
// Damage found (each with the line it starts on and its byte offset):
//   UTF-16 whose characters run one byte out of step from some line on (a
//   line-end conversion or a text-mode copy added or dropped a byte), an odd
//   last byte (a file cut short), an unpaired surrogate, and a registry hive
//   file given in place of an export.
#include "System.SysUtils.Encoding.h"

namespace Registry::Detail {

struct TRegTextDamage {
  int Line = 0;  // 0: the text is sound
  String Reason;
};

// The file's text in UTF-8, or the first damage found (Text is then empty).
String DecodeRegText(const TBytes& Data, TRegTextDamage& Damage);

}  // namespace Registry::Detail
