#pragma once
// The text form of a form resource, parsed into a tree before any component is
// made, so that a malformed resource fails before half a form exists.
//
//   object pnlTop: TPanel            an object: optional name, class name
//     Left = 0                       integer (also -11, $FF)
//     Caption = 'It''s'#13#10'x'     string: quoted pieces and #NNN UTF-16 codes
//     Hint = 'one ' +                ... continued with + across lines
//       'two'
//     Align = alTop                  identifier (True, False, clBtnFace, ...)
//     Font.Height = -11              dotted names reach nested objects
//     BevelEdges = [beLeft, beTop]   set
//     Lines.Strings = ('a' 'b')      list of values
//     Bitmap = {0A1B2C}              binary, hex digits over any number of lines
//     object lbl: TLabel ... end     nested objects, after the properties
//   end
//
// Every error is an EParserError whose message starts "SOURCE(LINE): ".
#include <cstdint>
#include <memory>
#include <vector>

#include "System.Classes.h"

struct TDfmValue {
  enum TKind { vkInteger, vkFloat, vkString, vkIdent, vkSet, vkBinary, vkList };
  TKind Kind = vkInteger;
  long long Integer = 0;
  double Float = 0;
  String Text;                    // vkString (UTF-8) and vkIdent
  std::vector<String> Items;      // vkSet: the identifiers
  std::vector<uint8_t> Bytes;     // vkBinary
  std::vector<TDfmValue> Values;  // vkList
  int Line = 0;
};

struct TDfmProperty {
  String Name;  // as written, dots included
  TDfmValue Value;
  int Line = 0;
};

struct TDfmObject {
  String Name;  // "" when the object has none
  String ClassName;
  bool Inherited = false;  // "inherited" or "inline" instead of "object"
  std::vector<TDfmProperty> Properties;
  std::vector<std::unique_ptr<TDfmObject>> Children;
  int Line = 0;
};

// Parses one top-level object; text after its "end" (other than blanks) is an
// error. SourceName names the resource in messages.
std::unique_ptr<TDfmObject> ParseDfm(const String& Text, const String& SourceName);

// "SOURCE(LINE): MESSAGE", the one shape of every form-resource error.
String DfmErrorText(const String& SourceName, int Line, const String& Message);
