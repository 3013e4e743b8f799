// Text from files and modules on its way to a terminal: what is escaped and
// what stays as it is.
#include <gtest/gtest.h>

#include "Printable.h"

TEST(PrintableTest, ControlsAndBrokenUtf8AreEscapedTheRestStays) {
  struct TCase {
    const char* Text;
    const char* Shown;
  };
  const TCase Cases[] = {
      {"plain C:\\Work\\App.dproj", "plain C:\\Work\\App.dproj"},
      {"Can't load x.\nwhy", "Can't load x.\nwhy"},  // a message's own lines
      {"a\x1b[2Jb\x07", "a\\x1B[2Jb\\x07"},
      {"tab\there\rCR\x7f", "tab\\x09here\\x0DCR\\x7F"},
      {"C:\\Users\\J\xc3\xb6rg \xe2\x82\xac \xf0\x9f\x98\x80",
       "C:\\Users\\J\xc3\xb6rg \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xc2\x9b"
       "1m",
       "\\u009B1m"},             // a C1 control, CSI
      {"\xc2\xa0", "\xc2\xa0"},  // no-break space is text
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\xe2\x82", "\\xE2\\x82"},           // cut short
      {"\xc0\xaf", "\\xC0\\xAF"},           // overlong
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Shown);
    EXPECT_EQ(Printable(Case.Text), Case.Shown);
  }
}
