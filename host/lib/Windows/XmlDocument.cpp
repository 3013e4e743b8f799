// XmlLite, the system's own reader. mingw-w64 ships its header but no import
// library, so the function is taken from the system directory's xmllite.dll,
// never from beside the program. DTDs are prohibited and no resolver is set,
// so nothing outside the file is read and no entity expands.
#include "XmlDocument.h"

#include <cstdio>
#include <memory>
#include <new>

#include "System.SysUtils.Strings.h"
#include "WindowsSupport.h"
// Must follow windows.h.
#include <shlwapi.h>
#include <xmllite.h>

namespace {

using TCreateXmlReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

TCreateXmlReader CreateReaderFunction() {
  static const TCreateXmlReader Function = [] {
    HMODULE Module = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!Module) return TCreateXmlReader{};
    return reinterpret_cast<TCreateXmlReader>(
        reinterpret_cast<void*>(GetProcAddress(Module, "CreateXmlReader")));
  }();
  return Function;
}

struct TRelease {
  void operator()(IUnknown* P) const { P->Release(); }
};

// The reader's codes in the words libexpat uses, so that a message reads the
// same on both systems for the faults people make by hand.
String Reason(HRESULT Code) {
  switch (static_cast<unsigned long>(Code)) {
    case MX_E_INPUTEND:
      return "no element found";
    case WC_E_ELEMENTMATCH:
      return "mismatched tag";
    case WC_E_UNIQUEATTRIBUTE:
      return "duplicate attribute";
    case WC_E_MOREDATA:
    case WC_E_ROOTELEMENT:
      return "junk after document element";
    case WC_E_UNDECLAREDENTITY:
      return "undefined entity";
    case XML_E_INVALID_DECIMAL:
    case XML_E_INVALID_HEXIDECIMAL:
    case XML_E_INVALID_UNICODE:
      return "reference to invalid character number";
    case MX_E_ENCODING:
    case MX_E_ENCODINGSWITCH:
    case MX_E_ENCODINGSIGNATURE:
    case WC_E_ENCNAME:
      return "encoding specified in XML declaration is incorrect";
    case WC_E_SYNTAX:
      return "not well-formed (invalid token)";
    case WC_E_DTDPROHIBITED:
    case WC_E_DECLDOCTYPE:
      return "a document type declaration is not allowed";
    default: {
      char Hex[16];
      std::snprintf(Hex, sizeof Hex, "%08lX", static_cast<unsigned long>(Code));
      return String("not well-formed (XmlLite error 0x") + Hex + ")";
    }
  }
}

String Narrow(const WCHAR* Text, UINT Length) { return Win32::Narrow(Text, Length); }

using TReader = std::unique_ptr<IXmlReader, TRelease>;

TReader NewReader(TCreateXmlReader Create) {
  IXmlReader* RawReader = nullptr;
  if (FAILED(Create(__uuidof(IXmlReader), reinterpret_cast<void**>(&RawReader), nullptr)))
    throw std::bad_alloc();
  TReader Reader(RawReader);
  Reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  Reader->SetProperty(XmlReaderProperty_XmlResolver, 0);
  Reader->SetProperty(XmlReaderProperty_MaxEntityExpansion, 0);
  // Far above ours, so that our own limit answers, in our words (Wine's own
  // default of 256 counts one level short).
  Reader->SetProperty(XmlReaderProperty_MaxElementDepth, LONG_PTR{4} * MaxXmlDepth);
  return Reader;
}

// The attributes of the element the reader is on; it is back on the element after.
std::vector<TXmlAttribute> ReadAttributes(IXmlReader& Reader) {
  std::vector<TXmlAttribute> Attributes;
  const WCHAR* Text = nullptr;
  UINT Length = 0;
  for (HRESULT More = Reader.MoveToFirstAttribute(); More == S_OK;
       More = Reader.MoveToNextAttribute()) {
    TXmlAttribute A;
    Reader.GetQualifiedName(&Text, &Length);
    A.Name = Narrow(Text, Length);
    Reader.GetValue(&Text, &Length);
    A.Value = Narrow(Text, Length);
    Attributes.push_back(std::move(A));
  }
  Reader.MoveToElement();
  return Attributes;
}

// One document read node by node into the tree.
class TXmlLiteParse {
 public:
  TXmlLiteParse(IXmlReader& Reader, const String& FileName) : FReader(Reader), FFile(FileName) {}

  TXmlElement Run(IStream* Stream) {
    HRESULT Result = FReader.SetInput(Stream);
    if (FAILED(Result)) Fail(Reason(Result));
    XmlNodeType Type = XmlNodeType_None;
    while ((Result = FReader.Read(&Type)) == S_OK) Node(Type);
    if (FAILED(Result)) Fail(Reason(Result));
    // Wine's reader ends an unclosed document without an error.
    if (!FBuilder.HasRoot() || FBuilder.Depth() > 0) Fail("no element found");
    return FBuilder.TakeRoot();
  }

 private:
  [[noreturn]] void Fail(const String& Why) {
    UINT Line = 0;
    UINT Column = 0;
    FReader.GetLineNumber(&Line);
    FReader.GetLinePosition(&Column);
    throw EXmlError(FFile, Line ? static_cast<int>(Line) : 1, Column ? static_cast<int>(Column) : 1,
                    Why);
  }

  void Node(XmlNodeType Type) {
    UINT Line = 0;
    UINT Column = 0;
    FReader.GetLineNumber(&Line);
    FReader.GetLinePosition(&Column);
    // A reader always moves on; Wine's hands out the last node again and
    // again when the input ends inside an element.
    if (Type == FLastType && Line == FLastLine && Column == FLastColumn) Fail("no element found");
    FLastType = Type;
    FLastLine = Line;
    FLastColumn = Column;
    switch (Type) {
      case XmlNodeType_Element:
        Element(Line);
        break;
      case XmlNodeType_EndElement:
        FBuilder.EndElement();
        break;
      case XmlNodeType_Text:
      case XmlNodeType_CDATA:
      case XmlNodeType_Whitespace: {
        const WCHAR* Text = nullptr;
        UINT Length = 0;
        FReader.GetValue(&Text, &Length);
        const String Piece = Narrow(Text, Length);
        FBuilder.Text(Piece.data(), Piece.size());
        break;
      }
      default:
        break;
    }
  }

  void Element(UINT Line) {
    const WCHAR* Text = nullptr;
    UINT Length = 0;
    FReader.GetQualifiedName(&Text, &Length);
    const String Name = Narrow(Text, Length);
    // Asked before the reader moves onto the attributes.
    const bool Empty = FReader.IsEmptyElement() != FALSE;
    if (!FBuilder.StartElement(Name, ReadAttributes(FReader), static_cast<int>(Line)))
      Fail("elements are nested deeper than " + IntToStr(MaxXmlDepth) + " levels");
    if (Empty) FBuilder.EndElement();
  }

  IXmlReader& FReader;
  const String& FFile;
  TXmlTreeBuilder FBuilder;
  XmlNodeType FLastType = XmlNodeType_None;
  UINT FLastLine = 0;
  UINT FLastColumn = 0;
};

}  // namespace

TXmlElement ParseXml(const TBytes& Data, const String& FileNameForMessages) {
  if (Data.size() > MaxXmlBytes)
    throw EXmlError(FileNameForMessages, 1, 1, "the file is larger than 64 MiB");
  TCreateXmlReader Create = CreateReaderFunction();
  if (!Create)
    throw EXmlError(FileNameForMessages, 1, 1, "the system's XML reader (xmllite.dll) is missing");
  std::unique_ptr<IStream, TRelease> Stream(
      SHCreateMemStream(Data.data(), static_cast<UINT>(Data.size())));
  if (!Stream) throw std::bad_alloc();
  TReader Reader = NewReader(Create);
  return TXmlLiteParse(*Reader, FileNameForMessages).Run(Stream.get());
}
