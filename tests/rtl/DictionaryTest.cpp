/*
 * Exercises a string-keyed dictionary through its public calls, covering exact key comparison,
 * refused duplicates, removal, enumeration, copying out and overwriting. Each test builds its own
 * dictionary, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "System.Generics.Collections.h"

using TNotifierDict = TDictionary<String, int>;
using Entries = std::vector<std::pair<String, int>>;

namespace {

// Takes the list by value, so the caller's own order stays as it was. Sorting keeps the checks
// independent of the order in which the dictionary enumerates.
Entries Sorted(Entries E) {
  std::sort(E.begin(), E.end());
  return E;
}

}  // namespace

TEST(Dictionary, KeysAreExactAndAPresentKeyIsRefusedUnchanged) {
  TNotifierDict D;
  D.Add("C:\\P\\App.dproj", 1);
  D.Add("C:\\P\\App.DPROJ", 2);  // another key: letter case counts
  EXPECT_EQ(D.GetCount(), 2);

  try {
    D.Add("C:\\P\\App.dproj", 7);
    ADD_FAILURE() << "no error";
  } catch (const EListError& E) {
    EXPECT_EQ(E.GetMessage(), "Duplicates not allowed");
  }
  int Value = 0;
  ASSERT_TRUE(D.TryGetValue("C:\\P\\App.dproj", Value));
  EXPECT_EQ(Value, 1);
  EXPECT_EQ(D.GetCount(), 2);

  // 42 is stored under no key, so a failed lookup that wrote anything would show.
  Value = 42;
  EXPECT_FALSE(D.TryGetValue("c:\\p\\app.dproj", Value));
  EXPECT_EQ(Value, 42);  // an absent key leaves the out value alone
  EXPECT_FALSE(D.ContainsKey("c:\\p\\app.dproj"));
}

TEST(Dictionary, RemoveEnumerateAndCopy) {
  TNotifierDict D;
  D.Add("a", 1);
  D.Add("b", 2);
  D.Add("c", 3);
  D.Remove("absent");  // does nothing
  // Upper-case "B" matches no key; only the next call removes an entry, taking three down to two.
  D.Remove("B");
  D.Remove("b");
  EXPECT_EQ(D.GetCount(), 2);

  Entries Seen;
  for (const auto& [Key, Value] : D) Seen.emplace_back(Key, Value);
  EXPECT_EQ(Sorted(Seen), (Entries{{"a", 1}, {"c", 3}}));

  // A copy taken before a walk is unaffected by removals during it.
  const Entries Copy = D.ToArray();
  for (const auto& Entry : Copy) D.Remove(Entry.first);
  EXPECT_EQ(D.GetCount(), 0);
  EXPECT_EQ(Sorted(Copy), (Entries{{"a", 1}, {"c", 3}}));

  D.AddOrSetValue("a", 5);
  D.AddOrSetValue("a", 6);
  int Value = 0;
  EXPECT_TRUE(D.TryGetValue("a", Value));
  EXPECT_EQ(Value, 6);
  D.Clear();
  EXPECT_EQ(D.GetCount(), 0);
}
