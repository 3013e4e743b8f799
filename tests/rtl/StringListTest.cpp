/*
 * These tests pin down the contract of TStringList through its public interface, reading results
 * back with ToVector and comparing whole lists. They cover positions and range errors, sorted
 * order with its duplicate policies, splitting and joining text, Name=Value lines, copying between
 * lists, and change notification. Each test builds its own lists, so none depends on another.
 * Within a test the steps build on each other: an expected index or count follows from the edits
 * above it, so inserting a step shifts the later numbers.
 */
#include <gtest/gtest.h>

#include "System.Classes.h"

using Lines = std::vector<String>;

TEST(StringList, DefaultsKeepOrderAllowDuplicatesAndSearchWithoutCase) {
  TStringList L;
  EXPECT_FALSE(L.GetSorted());
  EXPECT_EQ(L.Add("b.bpl"), 0);
  EXPECT_EQ(L.Add("A.bpl"), 1);
  EXPECT_EQ(L.Add("b.bpl"), 2);
  EXPECT_EQ(L.ToVector(), (Lines{"b.bpl", "A.bpl", "b.bpl"}));
  EXPECT_EQ(L.IndexOf("B.BPL"), 0);
  EXPECT_EQ(L.IndexOf("a.BPL"), 1);
  EXPECT_EQ(L.IndexOf("\xC3\xA9"), -1);
  L.Add("\xC3\xA9t\xC3\xA9.bpl");
  // Case folding reaches beyond ASCII: the two-byte é (C3 A9) matches É (C3 89), so the item added
  // fourth is found at index 3.
  EXPECT_EQ(L.IndexOf("\xC3\x89T\xC3\x89.BPL"), 3);

  L.Delete(0);
  EXPECT_EQ(L.ToVector(), (Lines{"A.bpl", "b.bpl", "\xC3\xA9t\xC3\xA9.bpl"}));
  L.Insert(0, "first");
  L.Put(1, "second");
  EXPECT_EQ(L[0], "first");
  EXPECT_EQ(L[1], "second");

  Lines Seen;
  for (const String& S : L) Seen.push_back(S);
  EXPECT_EQ(Seen, L.ToVector());
  L.Clear();
  EXPECT_EQ(L.GetCount(), 0);
}

TEST(StringList, IndexOutOfRangeRaises) {
  TStringList L{"a", "b"};
  // Turns the outcome of a call into text, so that a call that raises nothing shows up as "no
  // error" in the comparison. Only EStringListError is caught; another exception type would fail
  // the test by itself.
  const auto Message = [](auto&& Call) -> String {
    try {
      Call();
    } catch (const EStringListError& E) {
      return E.GetMessage();
    }
    return "no error";
  };
  EXPECT_EQ(Message([&] { L.Get(2); }), "List index out of bounds (2)");
  EXPECT_EQ(Message([&] { L.Get(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(Message([&] { L.Delete(5); }), "List index out of bounds (5)");
  EXPECT_EQ(Message([&] { L.Put(2, "x"); }), "List index out of bounds (2)");
  // Insert accepts one position more than Get, Put and Delete: with two items, 2 is still valid
  // and 3 is the first index refused.
  EXPECT_EQ(Message([&] { L.Insert(3, "x"); }), "List index out of bounds (3)");
  L.Insert(2, "end");  // inserting at Count appends
  EXPECT_EQ(L.ToVector(), (Lines{"a", "b", "end"}));
  TStringList Empty;
  EXPECT_EQ(Message([&] { Empty.Get(0); }), "List index out of bounds (0)");
}

TEST(StringList, SortedListsKeepCaseInsensitiveOrder) {
  TStringList L{"b", "C", "a", "B"};
  L.SetSorted(true);
  EXPECT_EQ(L.ToVector(), (Lines{"a", "b", "B", "C"}));  // stable among equal names

  int Index = -1;
  EXPECT_TRUE(L.Find("c", Index));
  EXPECT_EQ(Index, 3);
  // A miss and a hit can give the same Index: "bb" belongs after "b" (1) and "B" (2), at 3, where
  // "C" stands now. Only the return value tells them apart.
  EXPECT_FALSE(L.Find("bb", Index));
  EXPECT_EQ(Index, 3);  // insertion point
  EXPECT_TRUE(L.Find("B", Index));
  EXPECT_EQ(Index, 1);  // the first of the equal entries
  EXPECT_EQ(L.IndexOf("A"), 0);

  EXPECT_EQ(L.Add("D"), 4);
  EXPECT_EQ(L.Add("aa"), 1);
  EXPECT_EQ(L.ToVector(), (Lines{"a", "aa", "b", "B", "C", "D"}));

  // A caller-chosen position could break the order, so a sorted list refuses both Insert and Put
  // and keeps its contents.
  EXPECT_THROW(L.Insert(0, "x"), EStringListError);
  EXPECT_THROW(L.Put(0, "x"), EStringListError);
  EXPECT_EQ(L.ToVector(), (Lines{"a", "aa", "b", "B", "C", "D"}));
}

TEST(StringList, SortedDuplicates) {
  TStringList L;
  L.SetSorted(true);
  L.Add("Acme.bpl");

  L.SetDuplicates(dupIgnore);
  // The ignored add returns the index of the entry already there, whose spelling stays.
  EXPECT_EQ(L.Add("ACME.BPL"), 0);
  EXPECT_EQ(L.ToVector(), Lines{"Acme.bpl"});

  L.SetDuplicates(dupError);
  try {
    L.Add("acme.bpl");
    FAIL() << "no error";
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.GetMessage(), "String list does not allow duplicates");
  }
  EXPECT_EQ(L.ToVector(), Lines{"Acme.bpl"});

  L.SetDuplicates(dupAccept);
  L.Add("Zed.bpl");
  // An accepted duplicate goes behind its equals: after "Acme.bpl" at 0 and before "Zed.bpl",
  // hence 1.
  EXPECT_EQ(L.Add("acme.BPL"), 1);
  EXPECT_EQ(L.ToVector(), (Lines{"Acme.bpl", "acme.BPL", "Zed.bpl"}));

  // Duplicates only matter for sorted lists.
  TStringList Plain;
  Plain.SetDuplicates(dupError);
  Plain.Add("x");
  Plain.Add("x");
  EXPECT_EQ(Plain.GetCount(), 2);
}

TEST(StringList, Text) {
  TStringList L{"a", "", "b"};
  EXPECT_EQ(L.GetText(), "a\r\n\r\nb\r\n");
  // CR LF, a lone LF and a lone CR each count as one break, and a break at the very end adds no
  // empty line. So "a\r\r\n" is "a" ended by CR, then an empty line ended by CR LF.
  struct {
    String Text;
    Lines Expected;
  } Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two breaks
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    L.SetText(C.Text);
    EXPECT_EQ(L.ToVector(), C.Expected);
  }
  L.SetText("x\r\ny\r\n");
  EXPECT_EQ(L.GetText(), "x\r\ny\r\n");
}

TEST(StringList, NameValueLines) {
  TStringList L;
  L.SetValue("C:\\Bpl\\dclA.bpl", "Acme tools");
  // The value itself contains "=", so reading it back as "B=x" requires the line to be split at
  // its first separator.
  L.SetValue("C:\\Bpl\\dclB.bpl", "B=x");
  EXPECT_EQ(L.ToVector(), (Lines{"C:\\Bpl\\dclA.bpl=Acme tools", "C:\\Bpl\\dclB.bpl=B=x"}));
  EXPECT_EQ(L.GetValue("c:\\bpl\\DCLB.BPL"), "B=x");
  EXPECT_EQ(L.GetName(1), "C:\\Bpl\\dclB.bpl");
  EXPECT_EQ(L.GetValueFromIndex(1), "B=x");
  EXPECT_EQ(L.IndexOfName("C:\\BPL\\DCLA.BPL"), 0);

  // A second package of the same name (any case) replaces the value, in place.
  L.SetValue("c:\\bpl\\dcla.bpl", "Other");
  EXPECT_EQ(L.ToVector(), (Lines{"c:\\bpl\\dcla.bpl=Other", "C:\\Bpl\\dclB.bpl=B=x"}));
  // An empty value deletes the line, or adds none.
  L.SetValue("C:\\Bpl\\dclA.bpl", "");
  L.SetValue("C:\\Bpl\\dclC.bpl", "");
  EXPECT_EQ(L.ToVector(), Lines{"C:\\Bpl\\dclB.bpl=B=x"});

  L.Add("no separator");
  // A line without "=" has no name: it cannot be found by its text, and GetName gives an empty
  // string.
  EXPECT_EQ(L.IndexOfName("no separator"), -1);
  EXPECT_EQ(L.GetName(1), "");
  EXPECT_EQ(L.GetValue("missing"), "");
}

TEST(StringList, AssignAndAddStrings) {
  TStringList A{"x", "y"};
  TStringList B{"old"};
  B.Assign(A);
  EXPECT_EQ(B.ToVector(), (Lines{"x", "y"}));
  B.AddStrings(A);
  EXPECT_EQ(B.ToVector(), (Lines{"x", "y", "x", "y"}));  // no membership test
  A.AddStrings(A);                                       // adding a list to itself doubles it once
  EXPECT_EQ(A.ToVector(), (Lines{"x", "y", "x", "y"}));
  // Self-assignment must keep the items, which clearing the target before copying would lose.
  A.Assign(A);
  EXPECT_EQ(A.GetCount(), 4);

  // Assigning into a sorted list sorts what arrives.
  TStringList S;
  S.SetSorted(true);
  S.Assign(TStringList{"b", "a"});
  EXPECT_EQ(S.ToVector(), (Lines{"a", "b"}));
}

// A memo box or any other owner hears of a batch once, not once per line.
TEST(StringList, ABatchReportsOneChange) {
  // Counts notifications by overriding the protected Changed hook.
  class TCounting : public TStringList {
   public:
    int Changes = 0;

   protected:
    void Changed() override { ++Changes; }
  } L;
  L.Add("a");
  EXPECT_EQ(L.Changes, 1);
  L.SetCommaText("x,y,z");
  EXPECT_EQ(L.Changes, 2);
  L.SetText("p\r\nq\r\n");
  L.Assign(TStringList{"1", "2", "3"});
  L.AddStrings(TStringList{"4", "5"});
  EXPECT_EQ(L.Changes, 5);
  // Changes inside the bracket are held back: the add and the delete leave the count at 5, and
  // EndUpdate reports both as one, making 6.
  L.BeginUpdate();
  L.Add("b");
  L.Delete(0);
  EXPECT_EQ(L.Changes, 5);
  L.EndUpdate();
  EXPECT_EQ(L.Changes, 6);
}
