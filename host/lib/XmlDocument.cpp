/*
 * Turns parser events into a tree of elements and supplies the error type and the lookups by name.
 * A parser half calls StartElement, Text and EndElement in document order, and TakeRoot at the
 * end. The stack FOpen ties them together: its last pointer is the element that receives text and
 * children.
 */
#include "XmlDocument.h"

#include <utility>

#include "System.SysUtils.Strings.h"

EXmlError::EXmlError(const String& AFileName, int ALine, int AColumn, const String& AReason)
    : EParserError(AFileName + "(" + IntToStr(ALine) + "," + IntToStr(AColumn) + "): " + AReason),
      FLine(ALine),
      FColumn(AColumn),
      FReason(AReason) {}

EXmlError::~EXmlError() = default;

String EXmlError::ClassName() const { return "EXmlError"; }

const String* TXmlElement::Attribute(const String& AName) const {
  for (const TXmlAttribute& A : Attributes)
    if (A.Name == AName) return &A.Value;
  return nullptr;
}

const TXmlElement* TXmlElement::Child(const String& AName) const {
  for (const TXmlElement& C : Children)
    if (C.Name == AName) return &C;
  return nullptr;
}

bool TXmlTreeBuilder::StartElement(const String& Name, std::vector<TXmlAttribute> Attributes,
                                   int Line) {
  // With 256 elements open the next is refused before the tree or the stack changes.
  if (static_cast<int>(FOpen.size()) >= MaxXmlDepth) return false;
  TXmlElement* Element = nullptr;
  if (FOpen.empty()) {
    // A parser reports one document element only; anything after it is its error.
    FRoot = TXmlElement();
    FHaveRoot = true;
    Element = &FRoot;
  } else {
    // Only the innermost open element's children grow, so the pointers to its
    // ancestors stay valid.
    Element = &FOpen.back()->Children.emplace_back();
  }
  Element->Name = Name;
  Element->Attributes = std::move(Attributes);
  Element->Line = Line;
  FOpen.push_back(Element);
  return true;
}

void TXmlTreeBuilder::EndElement() {
  if (!FOpen.empty()) FOpen.pop_back();
}

void TXmlTreeBuilder::Text(const char* Data, size_t Length) {
  if (!FOpen.empty()) FOpen.back()->Text.append(Data, Length);
}

TXmlElement TXmlTreeBuilder::TakeRoot() {
  // These pointers lead into FRoot, so they go before it is moved out. A second call returns an
  // empty element.
  FOpen.clear();
  if (!FHaveRoot) return {};
  FHaveRoot = false;
  return std::move(FRoot);
}
