#pragma once
// The IDE's own files (.groupproj, .dproj, .cbproj) are MSBuild XML. They are
// read into a small tree by the system's own XML parser: libexpat on Linux,
// XmlLite in the Windows build (Unix/ and Windows/ halves of ParseXml). The
// tree holds what the IDE's files use: elements with their qualified names as
// written, attributes, the character data directly inside each element, and
// the line of each element for messages.
//
// A file is outside input, so both halves refuse a document type declaration
// outright: no external entity or DTD is ever fetched and no entity can
// expand. Nesting deeper than MaxXmlDepth and files beyond MaxXmlBytes are
// refused too, so a hostile file can exhaust neither the stack nor memory.
//   "\xEF\xBB\xBF<Project><A x=\"1\">a &amp; b</A></Project>"
//     => Project { A (x=1) "a & b" }
//   "<Project><A></Project>" => EXmlError("G.groupproj(1,13): mismatched tag")
//   "<!DOCTYPE x [...]><x/>" => EXmlError("G.groupproj(1,1): a document type
//                               declaration is not allowed")
#include <vector>

#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Exceptions.h"

constexpr int MaxXmlDepth = 256;
// The IDE's files are kilobytes; a larger file is refused before parsing.
constexpr size_t MaxXmlBytes = size_t{64} << 20;

struct TXmlAttribute {
  String Name;
  String Value;
};

struct TXmlElement {
  String Name;
  std::vector<TXmlAttribute> Attributes;
  // Character data directly inside the element, references resolved, pieces
  // between child elements joined; untrimmed.
  String Text;
  std::vector<TXmlElement> Children;
  int Line = 0;

  // The value of the attribute of that exact name, or nullptr.
  const String* Attribute(const String& AName) const;
  // The first child of that exact name, or nullptr.
  const TXmlElement* Child(const String& AName) const;
};

// Refusal of a file that is not well-formed XML (or that the limits above
// refuse), with the place: "FILE(LINE,COLUMN): REASON", both numbers from 1.
class EXmlError : public EParserError {
 public:
  EXmlError(const String& AFileName, int ALine, int AColumn, const String& AReason);
  ~EXmlError() override;
  String ClassName() const override;
  int Line() const { return FLine; }
  int Column() const { return FColumn; }
  const String& Reason() const { return FReason; }

 private:
  int FLine;
  int FColumn;
  String FReason;
};

// The document element of Data, which holds a file in any encoding XML allows
// (a byte-order mark, an encoding declaration or UTF-8). Raises EXmlError.
TXmlElement ParseXml(const TBytes& Data, const String& FileNameForMessages);

// What the two system halves share: they hand the parser's events to one
// builder, which keeps the depth limit and the element stack.
class TXmlTreeBuilder {
 public:
  // False when the element would be nested deeper than MaxXmlDepth.
  bool StartElement(const String& Name, std::vector<TXmlAttribute> Attributes, int Line);
  void EndElement();
  void Text(const char* Data, size_t Length);
  bool HasRoot() const { return FHaveRoot; }
  size_t Depth() const { return FOpen.size(); }
  // The document element; valid once the parser reached the end.
  TXmlElement TakeRoot();

 private:
  TXmlElement FRoot;
  std::vector<TXmlElement*> FOpen;
  bool FHaveRoot = false;
};
