// libexpat. It never reads an external entity unless asked to (no handler is
// set, parameter entities are never parsed), and a document type declaration
// stops it at once, so the internal subset's entities never exist either.
#include "XmlDocument.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <new>

#include "System.SysUtils.Strings.h"

namespace {

// What the handlers share; expat passes each of them a pointer to it as UserData.
struct TParse {
  XML_Parser Parser = nullptr;
  TXmlTreeBuilder Builder;
  String StopReason;  // why a handler stopped the parser; empty for expat's own errors
  int StopLine = 0;
  int StopColumn = 0;
};

// expat counts lines from 1 but columns from 0, so only the column needs the + 1.
int CurrentLine(XML_Parser P) { return static_cast<int>(XML_GetCurrentLineNumber(P)); }
int CurrentColumn(XML_Parser P) { return static_cast<int>(XML_GetCurrentColumnNumber(P)) + 1; }

// expat may still call some handlers after a stop, so the first reason and its position are kept.
// XML_FALSE means the parse cannot be resumed.
void Stop(TParse& Parse, const String& Reason) {
  if (!Parse.StopReason.empty()) return;
  Parse.StopReason = Reason;
  Parse.StopLine = CurrentLine(Parse.Parser);
  Parse.StopColumn = CurrentColumn(Parse.Parser);
  XML_StopParser(Parse.Parser, XML_FALSE);
}

void XMLCALL OnStart(void* UserData, const XML_Char* Name, const XML_Char** Attributes) {
  auto& Parse = *static_cast<TParse*>(UserData);
  std::vector<TXmlAttribute> List;
  // Names and values alternate up to a null: a, 1, b, 2, null gives two attributes.
  for (const XML_Char** A = Attributes; A[0] != nullptr; A += 2) List.push_back({A[0], A[1]});
  // The builder answers false when the element would exceed the depth limit.
  if (!Parse.Builder.StartElement(Name, std::move(List), CurrentLine(Parse.Parser)))
    Stop(Parse, "elements are nested deeper than " + IntToStr(MaxXmlDepth) + " levels");
}

void XMLCALL OnEnd(void* UserData, const XML_Char* /*Name*/) {
  static_cast<TParse*>(UserData)->Builder.EndElement();
}

// Data has no terminating null, so Length is needed, and one run of text may arrive in several
// calls.
void XMLCALL OnText(void* UserData, const XML_Char* Data, int Length) {
  static_cast<TParse*>(UserData)->Builder.Text(Data, static_cast<size_t>(Length));
}

void XMLCALL OnDoctype(void* UserData, const XML_Char* /*Name*/, const XML_Char* /*SystemId*/,
                       const XML_Char* /*PublicId*/, int /*HasInternalSubset*/) {
  Stop(*static_cast<TParse*>(UserData), "a document type declaration is not allowed");
}

struct TParserFree {
  void operator()(XML_ParserStruct* P) const { XML_ParserFree(P); }
};

}  // namespace

TXmlElement ParseXml(const TBytes& Data, const String& FileNameForMessages) {
  // XML_Parse takes its length as an int, so the second test keeps the cast below from
  // overflowing.
  if (Data.size() > MaxXmlBytes || Data.size() > static_cast<size_t>(INT_MAX))
    throw EXmlError(FileNameForMessages, 1, 1, "the file is larger than 64 MiB");
  // A null encoding leaves the choice to the document's own declaration or byte order mark.
  std::unique_ptr<XML_ParserStruct, TParserFree> Parser(XML_ParserCreate(nullptr));
  if (!Parser) throw std::bad_alloc();
  TParse Parse;
  Parse.Parser = Parser.get();
  XML_SetUserData(Parser.get(), &Parse);
  XML_SetElementHandler(Parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(Parser.get(), OnText);
  XML_SetStartDoctypeDeclHandler(Parser.get(), OnDoctype);
  XML_SetParamEntityParsing(Parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  const auto* Bytes = reinterpret_cast<const char*>(Data.data());
  // XML_TRUE marks this as the last piece, so a document that ends too early fails here.
  if (XML_Parse(Parser.get(), Bytes, static_cast<int>(Data.size()), XML_TRUE) != XML_STATUS_OK) {
    // A stopped parse also ends in an error, but expat's own text would only say that parsing was
    // aborted.
    if (!Parse.StopReason.empty())
      throw EXmlError(FileNameForMessages, Parse.StopLine, Parse.StopColumn, Parse.StopReason);
    throw EXmlError(FileNameForMessages, CurrentLine(Parser.get()), CurrentColumn(Parser.get()),
                    XML_ErrorString(XML_GetErrorCode(Parser.get())));
  }
  return Parse.Builder.TakeRoot();
}
