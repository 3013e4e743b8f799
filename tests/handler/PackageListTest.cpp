#include <gtest/gtest.h>

#include <random>

#include "uPackageVelmoran.Utils.h"

namespace {

using Lines = std::vector<String>;

TPackageList ListOf(const Lines& Items) {
  TPackageList L;
  for (const String& S : Items) L.Add(S);
  return L;
}

TStringList StringsOf(const Lines& Items) {
  TStringList L;
  for (const String& S : Items) L.Add(S);
  return L;
}

}  // namespace

TEST(PackageList, AddPackagesSkipsNamesPresentInAnyLetterCase) {
  struct {
    Lines Start;
    String Added;
    Lines Expected;
  } Cases[] = {
      {{}, "", {}},
      {{}, "   ", {}},
      {{}, "a,A,a", {"a"}},
      {{"Dcl.bpl"}, "DCL.BPL", {"Dcl.bpl"}},  // the old letter case stays
      {{"x"}, "b,X,a", {"x", "b", "a"}},
      {{}, "a,,b,", {"a", "", "b"}},  // the empty name is a name, added once
      {{}, "a b", {"a", "b"}},
      {{}, "\"C:\\My Packages\\x.bpl\",y", {"C:\\My Packages\\x.bpl", "y"}},
      {{}, "\xC3\xA9.bpl,\xC3\x89.BPL", {"\xC3\xA9.bpl"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE("[" + C.Added + "]");
    TPackageList L = ListOf(C.Start);
    L.AddPackages(C.Added);
    EXPECT_EQ(L.ToVector(), C.Expected);
  }
}

TEST(PackageList, AddPackagesFromAListKeepsOrderAndDropsRepeats) {
  TPackageList L = ListOf({"C:\\Bpl\\b.bpl"});
  L.AddPackages(
      StringsOf({"C:\\Bpl\\a.bpl", "c:\\bpl\\B.BPL", "C:\\Bpl\\c.bpl", "c:\\bpl\\a.bpl"}));
  EXPECT_EQ(L.ToVector(), (Lines{"C:\\Bpl\\b.bpl", "C:\\Bpl\\a.bpl", "C:\\Bpl\\c.bpl"}));
  L.AddPackages(L);  // adding itself changes nothing
  EXPECT_EQ(L.GetCount(), 3);
}

TEST(PackageList, RemovePackagesTakesOutOneEntryPerMention) {
  struct {
    Lines Start;
    String Removed;
    Lines Expected;
  } Cases[] = {
      {{"a", "b", "c"}, "B", {"a", "c"}},
      {{"a", "b", "c"}, "x,y", {"a", "b", "c"}},
      {{"a", "b", "a"}, "A", {"b", "a"}},  // only the first occurrence
      {{"a", "b", "a"}, "a,A", {"b"}},
      {{"a", "", "b"}, ",", {"a", "b"}},  // "," names the empty entry twice; it is there once
      {{"a"}, "", {"a"}},
      {{}, "a", {}},
      {{"C:\\My Packages\\x.bpl", "y"}, "\"c:\\my packages\\X.bpl\"", {"y"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE("[" + C.Removed + "]");
    TPackageList L = ListOf(C.Start);
    L.RemovePackages(C.Removed);
    EXPECT_EQ(L.ToVector(), C.Expected);
  }

  TPackageList L = ListOf({"a", "b", "c"});
  L.RemovePackages(StringsOf({"C", "q", "A"}));
  EXPECT_EQ(L.ToVector(), Lines{"b"});
  L.RemovePackages(L);  // removing itself empties it
  EXPECT_EQ(L.GetCount(), 0);
}

TEST(PackageList, Reverse) {
  for (const Lines& Items : {Lines{}, Lines{"a"}, Lines{"a", "b"}, Lines{"a", "", "B", "a"}}) {
    TPackageList L = ListOf(Items);
    L.Reverse();
    EXPECT_EQ(L.ToVector(), Lines(Items.rbegin(), Items.rend()));
    L.Reverse();
    EXPECT_EQ(L.ToVector(), Items);
  }
}

// The handler keeps its lists as comma text between calls; a list must come back
// whole from that round trip, names with blanks and empty names included.
TEST(PackageList, SurvivesTheCommaTextRoundTrip) {
  const Lines Items = {"C:\\My Packages\\x.bpl", "", "dcl\"q\".bpl", "y"};
  TPackageList Source = ListOf(Items);
  TPackageList Copy;
  Copy.AddPackages(Source.GetCommaText());
  EXPECT_EQ(Copy.ToVector(), Items);
  // The unquoted text a b is two names.
  Copy.Clear();
  Copy.AddPackages(String("a b"));
  EXPECT_EQ(Copy.ToVector(), (Lines{"a", "b"}));
}

// The lists are keyed by upper-case form instead of scanned with IndexOf; on
// random lists of few names in mixed letter case (repeats in the list, in the
// names given, and letters whose case mapping leaves ASCII) both must agree
// with the scan, entry for entry.
TEST(PackageList, AddsAndRemovesAsScanningWithIndexOfDoes) {
  const Lines Alphabet = {"a", "A", "b", "B", "\xC3\xA9", "\xC3\x89", "", "x y"};
  std::mt19937 Random(7);
  auto RandomLines = [&](size_t Count) {
    Lines Result;
    for (size_t I = 0; I < Count; ++I) {
      String Name = Alphabet[Random() % Alphabet.size()];
      if (Random() % 2) Name += Alphabet[Random() % Alphabet.size()];
      Result.push_back(Name);
    }
    return Result;
  };
  for (int Round = 0; Round < 300; ++Round) {
    const Lines Start = RandomLines(Random() % 8);
    const Lines Given = RandomLines(Random() % 8);
    SCOPED_TRACE("round " + std::to_string(Round));

    TPackageList Added = ListOf(Start);
    TStringList Expected = StringsOf(Start);
    for (const String& Name : Given)
      if (Expected.IndexOf(Name) < 0) Expected.Add(Name);
    Added.AddPackages(StringsOf(Given));
    EXPECT_EQ(Added.ToVector(), Expected.ToVector());

    TPackageList Removed = ListOf(Start);
    Expected.Assign(StringsOf(Start));
    for (const String& Name : Given)
      if (int Index = Expected.IndexOf(Name); Index >= 0) Expected.Delete(Index);
    Removed.RemovePackages(StringsOf(Given));
    EXPECT_EQ(Removed.ToVector(), Expected.ToVector());
  }
}
