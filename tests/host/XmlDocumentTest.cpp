// The IDE's files in the forms they take, read by the system's parser, and
// the files a hostile or careless hand makes, refused with the place.
#include <gtest/gtest.h>

#include "System.SysUtils.Strings.h"
#include "XmlDocument.h"

namespace {

// Copies the text byte for byte, so a UTF-8 mark or a multi-byte character reaches the parser
// exactly as written in the literal.
TBytes Bytes(const String& Text) { return {Text.begin(), Text.end()}; }

// Widens each character with a zero high byte after the FF FE mark, so "<a" becomes FF FE 3C 00 61
// 00. That is right for ASCII only: the two bytes of a UTF-8 "ü" would come out as two separate
// characters.
TBytes Utf16LE(const String& Ascii) {
  TBytes Result = {0xFF, 0xFE};
  for (char C : Ascii) {
    Result.push_back(static_cast<uint8_t>(C));
    Result.push_back(0);
  }
  return Result;
}

// Holds both a named entity in an attribute and a numeric one in element text, so each decoding
// path is compared. The root starts on the first line, which the expected root lines below rely
// on.
const String Group =
    "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
    "  <ItemGroup>\n"
    "    <Projects Include=\"..\\Lib\\Lib &amp; Co.dproj\">\n"
    "      <Dependencies>A.dproj;B&#39;s.dproj</Dependencies>\n"
    "    </Projects>\n"
    "  </ItemGroup>\n"
    "</Project>\n";

// Expects bare line feeds; text that already has CR LF would end up with a doubled carriage
// return.
String WithCrLf(const String& Text) {
  String Result;
  for (char C : Text) Result += C == '\n' ? String("\r\n") : String(1, C);
  return Result;
}

}  // namespace

TEST(XmlDocumentTest, EveryFormOfTheSameFileGivesTheSameTree) {
  const String Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  const struct {
    const char* Form;
    TBytes Data;
    // 2 where a declaration ending in a line break comes first. The UTF-16 case has its
    // declaration on the same line as the root, so it stays 1, and a CR LF pair must count as one
    // break.
    int RootLine;
  } Cases[] = {
      {"LF", Bytes(Group), 1},
      {"CR LF", Bytes(WithCrLf(Group)), 1},
      {"byte-order mark", Bytes("\xEF\xBB\xBF" + Group), 1},
      {"mark, declaration and CR LF", Bytes("\xEF\xBB\xBF" + WithCrLf(Declaration + Group)), 2},
      {"declaration", Bytes(Declaration + Group), 2},
      {"UTF-16 with its mark", Utf16LE("<?xml version=\"1.0\" encoding=\"utf-16\"?>" + Group), 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Form);
    const TXmlElement Root = ParseXml(Case.Data, "G.groupproj");
    EXPECT_EQ(Root.Name, "Project");
    EXPECT_EQ(Root.Line, Case.RootLine);
    const TXmlElement* Items = Root.Child("ItemGroup");
    ASSERT_NE(Items, nullptr);
    const TXmlElement* Member = Items->Child("Projects");
    ASSERT_NE(Member, nullptr);
    ASSERT_NE(Member->Attribute("Include"), nullptr);
    EXPECT_EQ(*Member->Attribute("Include"), "..\\Lib\\Lib & Co.dproj");
    ASSERT_NE(Member->Child("Dependencies"), nullptr);
    EXPECT_EQ(Member->Child("Dependencies")->Text, "A.dproj;B's.dproj");
    EXPECT_EQ(Member->Attribute("include"), nullptr);  // names are exact, as XML's are
  }
}

// The text before and after the child, and the CDATA content, run together in document order with
// no separator; the "<three>" inside CDATA must stay text and not become a second child.
TEST(XmlDocumentTest, TextAroundChildrenIsJoinedAndUtf8IsKept) {
  const TXmlElement Root =
      ParseXml(Bytes("<a>one<b/>two<![CDATA[<three>]]>M\xC3\xBCller</a>"), "x.dproj");
  EXPECT_EQ(Root.Text, "onetwo<three>M\xC3\xBCller");
  ASSERT_EQ(Root.Children.size(), 1u);
  EXPECT_EQ(Root.Children[0].Name, "b");
}

// The column is the parser's: libexpat puts it at the offending name, XmlLite
// (Wine's at least) after it; both name the line.
TEST(XmlDocumentTest, AFileThatIsNotWellFormedIsRefusedWithTheLineAndColumn) {
  const struct {
    const char* Text;
    int Line;
    // Null where the wording is left open; the line and the message layout are still checked.
    const char* Reason;
  } Cases[] = {
      {"<Project>\n  <A></Project>", 2, "mismatched tag"},
      {"<Project>\n<A>", 2, "no element found"},
      {"", 1, "no element found"},
      {"<Project/>\n<Project/>", 2, nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    try {
      ParseXml(Bytes(Case.Text), "C:\\G.groupproj");
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "not refused";
    } catch (const EXmlError& E) {
      EXPECT_EQ(E.Line(), Case.Line);
      EXPECT_GE(E.Column(), 1);
      // Keeps the null reason out of the string comparison.
      if (Case.Reason) {
        EXPECT_EQ(E.Reason(), Case.Reason);
      }
      // Built from the exception's own line and column, so the layout "file(line,column): reason"
      // is checked whichever column the parser reports.
      EXPECT_EQ(E.GetMessage(), "C:\\G.groupproj(" + IntToStr(E.Line()) + "," +
                                    IntToStr(E.Column()) + "): " + E.Reason());
    }
  }
}

TEST(XmlDocumentTest, AnUndefinedEntityOrADoubledAttributeIsRefused) {
  const struct {
    const char* Text;
    const char* Reason;
  } Cases[] = {
      {"<Project>&nbsp;</Project>", "undefined entity"},
      {"<Project>\n<A x=\"1\" x=\"2\"/></Project>", "duplicate attribute"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    try {
      ParseXml(Bytes(Case.Text), "G.groupproj");
      ADD_FAILURE() << "not refused";
    } catch (const EXmlError& E) {
      EXPECT_EQ(E.Reason(), Case.Reason);
    }
  }
}

// Nothing in a file makes the reader fetch another file or grow without
// bound: entities, external or internal, need a DTD, and no DTD is taken.
TEST(XmlDocumentTest, DocumentTypesAndDeepNestingAreRefused) {
  // Expanded, this would be 10 characters for a, 100 for b, 1000 for c and 3000 in the root. The
  // refusal has to come from the declaration itself, whatever the size.
  const String Laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE p [\n<!ENTITY a \"aaaaaaaaaa\">\n"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n]>\n<p>&c;&c;&c;</p>";
  const String External = "<!DOCTYPE p [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><p>&x;</p>";
  // Uses no entity at all, so it shows that the declaration alone is enough to be refused.
  const String Public = "<!DOCTYPE p PUBLIC \"-//x//y\" \"http://x.invalid/p.dtd\"><p/>";
  for (const String& Text : {Laughs, External, Public}) {
    SCOPED_TRACE(Text);
    try {
      ParseXml(Bytes(Text), "P.dproj");
      ADD_FAILURE() << "not refused";
    } catch (const EXmlError& E) {
      EXPECT_EQ(E.Reason(), "a document type declaration is not allowed");
    }
  }
  String Deep;
  // Runs one past the limit, and the elements are never closed: the depth has to be reported when
  // the extra start tag is met, before the parser can complain about the missing end tags.
  for (int I = 0; I <= MaxXmlDepth; ++I) Deep += "<a>";
  try {
    ParseXml(Bytes(Deep), "P.dproj");
    ADD_FAILURE() << "not refused";
  } catch (const EXmlError& E) {
    EXPECT_EQ(E.Reason(), "elements are nested deeper than 256 levels");
    EXPECT_EQ(E.Line(), 1);
  }
  // The other side of the boundary: exactly the limit, properly closed, must parse.
  String Fits;
  for (int I = 0; I < MaxXmlDepth; ++I) Fits += "<a>";
  for (int I = 0; I < MaxXmlDepth; ++I) Fits += "</a>";
  EXPECT_EQ(ParseXml(Bytes(Fits), "P.dproj").Name, "a");
}
