#pragma once
// The IDE's own project files as the IDE writes them: MSBuild XML, with or
// without a byte-order mark and an XML declaration, CR LF or LF. Files that a
// person wrote by hand before (an empty .dproj, a group one path a line) are
// no XML, and each reader says what it makes of them.
#include "XmlDocument.h"

// The file's bytes. Raises EIDECommandError:
//   "Cannot open C:\Work\G.groupproj: the file does not exist."
TBytes ReadIDEFile(const String& FileName);

// Whether the first character after a byte-order mark and blanks is '<',
// in UTF-8 or in UTF-16 of either order.
//   "\xEF\xBB\xBF\r\n<Project>" => true     "A\\A.dproj\r\n" => false
bool HoldsXml(const TBytes& Data);

// The document element; a file that is not well-formed raises EIDECommandError
// with the place:
//   "C:\Work\G.groupproj(3,8): this is not well-formed XML (mismatched tag)"
TXmlElement ReadIDEXml(const TBytes& Data, const String& FileName);
