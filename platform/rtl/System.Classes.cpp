/*
 * Implements the string lists in two layers: an abstract base whose text, comma-text and
 * name=value operations are built on the virtual Get, GetCount, Insert, Delete and Clear, and a
 * vector-backed list that can keep itself sorted. Bulk loads run between BeginUpdate and
 * EndUpdate, so a whole batch ends in one Changed call. In a sorted list, Add and IndexOf go
 * through the binary search in Find, which relies on the entries being in CompareText order; Put
 * and Insert at a chosen index therefore raise while the list is sorted.
 */
#include "System.Classes.h"

#include <algorithm>

#include "System.SysUtils.Strings.h"

namespace {

// Blanks and control characters: they separate comma-text entries and force
// quoting. NUL counts too: treating it as a word character that nothing skips
// would leave the reader stuck on it for ever.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }

// These are the characters the comma-text reader treats as separators or as an opening quote, so
// an unquoted entry holding one would not read back whole. An empty entry needs no quotes here;
// GetCommaText handles the one case where it does.
bool NeedsQuotes(const String& S) {
  return std::any_of(S.begin(), S.end(), [](char C) { return C == ',' || C == '"' || IsBlank(C); });
}

[[noreturn]] void RaiseIndexError(int Index) {
  throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
}

[[noreturn]] void RaiseSortedError() {
  throw EStringListError("Operation not allowed on sorted list");
}

}  // namespace

// ---- TStrings ------------------------------------------------------------

TStrings::~TStrings() = default;

// Deleting the last entry leaves Index equal to the count, so a subclass that keeps this version
// needs an Insert that accepts that position.
void TStrings::Put(int Index, const String& S) {
  Delete(Index);
  Insert(Index, S);
}

int TStrings::Add(const String& S) {
  const int Index = GetCount();
  Insert(Index, S);
  return Index;
}

int TStrings::IndexOf(const String& S) const {
  const int Count = GetCount();
  for (int I = 0; I < Count; ++I) {
    if (SameText(Get(I), S)) return I;
  }
  return -1;
}

void TStrings::AddStrings(const TStrings& AStrings) {
  // Snapshot first: adding a list to itself must not chase its own growth.
  const std::vector<String> Items = AStrings.ToVector();
  BeginUpdate();
  try {
    for (const String& S : Items) Add(S);
  } catch (...) {
    // The count must come back down before the error leaves, or it would stay above 0 and later
    // changes would never reach Changed.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(const TStrings& Source) {
  if (&Source == this) return;
  // Copied before Clear, so an error while reading Source leaves this list as it was.
  const std::vector<String> Items = Source.ToVector();
  BeginUpdate();
  try {
    Clear();
    for (const String& S : Items) Add(S);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::BeginUpdate() { ++FUpdateCount; }

// Only the outermost call notifies: after two BeginUpdate calls the first EndUpdate goes from 2 to
// 1 silently, the second reaches 0 and calls Changed, even if nothing was altered. A surplus call
// is ignored, which keeps the count from going negative.
void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

String TStrings::GetText() const {
  String Result;
  const int Count = GetCount();
  for (int I = 0; I < Count; ++I) {
    Result += Get(I);
    Result += "\r\n";
  }
  return Result;
}

void TStrings::SetText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t Start = 0;
    while (Start < Value.size()) {
      size_t End = Start;
      while (End < Value.size() && Value[End] != '\r' && Value[End] != '\n') ++End;
      Add(Value.substr(Start, End - Start));
      // CR is tested before LF, so CR LF counts as one break while LF CR counts as two: "a\n\rb"
      // gives a, an empty entry, b.
      if (End < Value.size() && Value[End] == '\r') ++End;
      if (End < Value.size() && Value[End] == '\n') ++End;
      Start = End;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::GetCommaText() const {
  const int Count = GetCount();
  // A lone empty entry would otherwise be written as an empty text, which reads back as no entries
  // at all.
  if (Count == 1 && Get(0).empty()) return "\"\"";
  String Result;
  for (int I = 0; I < Count; ++I) {
    if (I > 0) Result += ',';
    const String S = Get(I);
    Result += NeedsQuotes(S) ? AnsiQuotedStr(S, '"') : S;
  }
  return Result;
}

// One pass over the comma text, quoting rules and all, in the order the format reads.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void TStrings::SetCommaText(const String& Value) {
  const size_t N = Value.size();
  size_t P = 0;
  const auto SkipBlanks = [&] {
    while (P < N && IsBlank(Value[P])) ++P;
  };
  BeginUpdate();
  try {
    Clear();
    SkipBlanks();
    while (P < N) {
      String Entry;
      if (Value[P] == '"') {
        // An opening quote that never closes takes the rest of the text as the
        // entry. Joining never writes one; this keeps hand-made text from
        // losing what follows the stray quote.
        ++P;
        while (P < N) {
          if (Value[P] == '"') {
            // A doubled quote inside a quoted entry stands for one quote character, so "a""b" in
            // the text yields a"b.
            if (P + 1 < N && Value[P + 1] == '"') {
              Entry += '"';
              P += 2;
              continue;
            }
            ++P;
            break;
          }
          Entry += Value[P++];
        }
      } else {
        // Standing on a comma gives an empty slice, which is how "a,,b" yields an empty middle
        // entry.
        const size_t Start = P;
        while (P < N && Value[P] != ',' && !IsBlank(Value[P])) ++P;
        Entry = Value.substr(Start, P - Start);
      }
      Add(Entry);
      SkipBlanks();
      if (P < N && Value[P] == ',') {
        // The loop stops at the end of the text, so the empty entry after a final comma has to be
        // added here.
        if (P + 1 == N) Add(String());
        ++P;
        SkipBlanks();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::GetName(int Index) const {
  const String S = Get(Index);
  // The first '=' splits the line, so "a=b=c" has the name a and the value b=c.
  const size_t At = S.find('=');
  return At == String::npos ? String() : S.substr(0, At);
}

String TStrings::GetValueFromIndex(int Index) const {
  const String S = Get(Index);
  const size_t At = S.find('=');
  return At == String::npos ? String() : S.substr(At + 1);
}

int TStrings::IndexOfName(const String& Name) const {
  const int Count = GetCount();
  for (int I = 0; I < Count; ++I) {
    const String S = Get(I);
    const size_t At = S.find('=');
    if (At != String::npos && SameText(S.substr(0, At), Name)) return I;
  }
  return -1;
}

String TStrings::GetValue(const String& Name) const {
  const int I = IndexOfName(Name);
  // An absent name and a line such as "name=" both give an empty string; IndexOfName tells them
  // apart.
  return I < 0 ? String() : GetValueFromIndex(I);
}

void TStrings::SetValue(const String& Name, const String& Value) {
  const int I = IndexOfName(Name);
  if (Value.empty()) {
    if (I >= 0) Delete(I);
  } else if (I < 0) {
    Add(Name + "=" + Value);
  } else {
    // Put raises on a sorted TStringList, so there an existing value can be deleted or a new name
    // added, but not replaced.
    Put(I, Name + "=" + Value);
  }
}

std::vector<String> TStrings::ToVector() const {
  std::vector<String> Result;
  const int Count = GetCount();
  Result.reserve(static_cast<size_t>(Count));
  for (int I = 0; I < Count; ++I) Result.push_back(Get(I));
  return Result;
}

// ---- TStringList ---------------------------------------------------------

TStringList::TStringList(std::initializer_list<String> AItems) {
  for (const String& S : AItems) Add(S);
}

TStringList::~TStringList() = default;

int TStringList::GetCount() const { return static_cast<int>(FItems.size()); }

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseIndexError(Index);
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TStringList::Put(int Index, const String& S) {
  if (FSorted) RaiseSortedError();
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)] = S;
  ChangedUnlessUpdating();
}

void TStringList::Insert(int Index, const String& S) {
  if (FSorted) RaiseSortedError();
  // Index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) RaiseIndexError(Index);
  FItems.insert(FItems.begin() + Index, S);
  ChangedUnlessUpdating();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
  ChangedUnlessUpdating();
}

void TStringList::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  ChangedUnlessUpdating();
}

int TStringList::Add(const String& S) {
  if (!FSorted) {
    FItems.push_back(S);
    ChangedUnlessUpdating();
    return GetCount() - 1;
  }
  int Index = 0;
  // On a miss Index is the insertion point, on a hit the first equal entry. FDuplicates matters
  // only on a hit, so unsorted lists never consult it.
  if (Find(S, Index)) {
    switch (FDuplicates) {
      case dupIgnore:
        // The stored spelling stays: adding "abc" where "ABC" exists changes nothing and returns
        // the index of "ABC".
        return Index;
      case dupError:
        throw EStringListError("String list does not allow duplicates");
      case dupAccept:
        // After the equal entries, so equal names keep the order they came in.
        while (Index < GetCount() && CompareText(FItems[static_cast<size_t>(Index)], S) == 0) {
          ++Index;
        }
        break;
    }
  }
  FItems.insert(FItems.begin() + Index, S);
  ChangedUnlessUpdating();
  return Index;
}

int TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int Index = 0;
  return Find(S, Index) ? Index : -1;
}

bool TStringList::Find(const String& S, int& Index) const {
  if (!FSorted) {
    // A binary search over unsorted entries would answer at random; a scan
    // at least tells the truth, with the end as the insertion point.
    Index = TStrings::IndexOf(S);
    if (Index >= 0) return true;
    Index = GetCount();
    return false;
  }
  // Lower bound, so that among equal entries the first one is found.
  int Low = 0;
  int High = GetCount();
  // Entries before Low sort below S, and those from High on do not. Searching b in a,b,b,c: Mid 2
  // sets High to 2, Mid 1 sets High to 1, Mid 0 sets Low to 1, and the first b is found at 1.
  while (Low < High) {
    const int Mid = Low + (High - Low) / 2;
    if (CompareText(FItems[static_cast<size_t>(Mid)], S) < 0) {
      Low = Mid + 1;
    } else {
      High = Mid;
    }
  }
  Index = Low;
  // Low equals the count when S sorts after all entries, so the bound is tested before the entry
  // is read.
  return Low < GetCount() && CompareText(FItems[static_cast<size_t>(Low)], S) == 0;
}

// Sorting keeps duplicates already present, whatever FDuplicates says, and leaves equal entries in
// their earlier order. The flag is set last, so Find never does a binary search on entries not yet
// in order. Switching sorting off keeps the current order and sends no change notice.
void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  if (Value) {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const String& A, const String& B) { return CompareText(A, B) < 0; });
    ChangedUnlessUpdating();
  }
  FSorted = Value;
}
