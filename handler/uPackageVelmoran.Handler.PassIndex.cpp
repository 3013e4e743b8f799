/*
 * Holds a snapshot of the IDE's package list, with each package's upper-cased names and the
 * wildcard entries it matches, and finds packages in it by whole or short name. The constructor
 * reads the whole list, borrowing match results from an earlier index where it can. After unloads
 * or loads, FollowUnloads and FollowLoads bring the snapshot up to date, or return false when the
 * IDE's list does not fit what they expect. Entries are never removed, only marked Gone, so the
 * positions kept in the hash tables and match lists stay valid.
 */
#include "uPackageVelmoran.Handler.PassIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "System.SysUtils.h"
#include "uPackageVelmoran.Handler.Shared.h"

namespace HandlerShared {

namespace {

// Where the file-name part of a name starts: after the last '\' or ':'.
size_t FileNameStart(std::string_view AName) {
  for (size_t I = AName.size(); I > 0; --I) {
    if (AName[I - 1] == '\\' || AName[I - 1] == ':') return I;
  }
  return 0;
}

}  // namespace

// Sizes an empty table to a power of two at least twice ACount: 100 packages get 256 slots.
// Positions already held would be lost, and FUsed is not reset.
void TPassIndex::TTable::Reserve(size_t ACount) {
  size_t Size = 16;
  while (Size < ACount * 2) Size *= 2;
  if (Size > FSlots.size()) FSlots.assign(Size, -1);
}

// Returns false when a live entry already holds the key; the table then keeps the earlier
// position.
bool TPassIndex::TTable::Insert(std::string_view AKey, int APosition,
                                const std::vector<TEntry>& AEntries, bool AShort) {
  // At most half the slots are filled, so every probe meets an empty one and ends. With 16 slots
  // the ninth key makes the table grow to 32.
  if ((FUsed + 1) * 2 > FSlots.size()) {
    // Grown only by the packages loads add: put everything in again.
    std::vector<int> Old;
    Old.swap(FSlots);
    FSlots.assign(std::max<size_t>(16, Old.size() * 2), -1);
    FUsed = 0;
    for (int Position : Old) {
      if (Position < 0) continue;
      const TEntry& Entry = AEntries[Position];
      Insert(AShort ? Entry.ShortKey : Entry.Key, Position, AEntries, AShort);
    }
  }
  const size_t Mask = FSlots.size() - 1;
  for (size_t Slot = std::hash<std::string_view>()(AKey) & Mask;; Slot = (Slot + 1) & Mask) {
    const int Held = FSlots[Slot];
    if (Held < 0) {
      FSlots[Slot] = APosition;
      ++FUsed;
      return true;
    }
    const TEntry& Entry = AEntries[Held];
    if ((AShort ? Entry.ShortKey : Entry.Key) != AKey) continue;
    // A package loaded again takes over its gone entry's slot. FUsed stays as it is, since no
    // empty slot was used up.
    if (!Entry.Gone) return false;
    FSlots[Slot] = APosition;
    return true;
  }
}

// AKey must be upper-cased already, as the stored keys are. A gone entry counts as absent.
int TPassIndex::TTable::Find(std::string_view AKey, const std::vector<TEntry>& AEntries,
                             bool AShort) const {
  if (FSlots.empty()) return -1;
  const size_t Mask = FSlots.size() - 1;
  for (size_t Slot = std::hash<std::string_view>()(AKey) & Mask;; Slot = (Slot + 1) & Mask) {
    const int Held = FSlots[Slot];
    if (Held < 0) return -1;
    const TEntry& Entry = AEntries[Held];
    if ((AShort ? Entry.ShortKey : Entry.Key) == AKey) return Entry.Gone ? -1 : Held;
  }
}

TPassIndex::TPassIndex(const DelphiInterface<IOTAPackageServices>& AServices,
                       const std::vector<TPackageEntry>& AWildcards, const TPassIndex* APrevious)
    : FWildcards(AWildcards), FMatched(AWildcards.size()) {
  for (const TPackageEntry& Entry : FWildcards) FPrefixes.push_back(UpperCase(Entry.Prefix));
  // Matches are indices into the wildcard list, so they carry over only between equal lists.
  if (APrevious && APrevious->FWildcards != FWildcards) APrevious = nullptr;
  const int Count = AServices->GetPackageCount();
  FEntries.reserve(Count);
  FByFileName.Reserve(Count);
  FByShortFileName.Reserve(Count);
  for (int I = 0; I < Count; ++I) {
    TEntry Entry = ReadEntry(AServices, I);
    const TEntry* Before = APrevious ? APrevious->FindKey(Entry.Key) : nullptr;
    if (Before) {
      Entry.Matches = Before->Matches;
    } else {
      TestWildcards(Entry);
    }
    Add(std::move(Entry));
  }
}

// Entries hold views into these blocks, so a text must never move. When one does not fit, a new
// block is begun and the old one's remainder stays unused.
std::string_view TPassIndex::TText::Copy(std::string_view AText) {
  if (AText.size() > FSize - FUsed) {
    FSize = std::max<size_t>(size_t{64} * 1024, AText.size());
    FBlocks.emplace_back(new char[FSize]);
    FUsed = 0;
  }
  char* Start = FBlocks.back().get() + FUsed;
  std::memcpy(Start, AText.data(), AText.size());
  FUsed += AText.size();
  return std::string_view(Start, AText.size());
}

TPassIndex::TEntry TPassIndex::ReadEntry(const DelphiInterface<IOTAPackageServices>& AServices,
                                         int AIndex) {
  TEntry Entry;
  Entry.Info = AServices->GetPackage(AIndex);
  String FileName = Entry.Info->GetFileName();
  if (!FileName.empty() && FileName[0] == '"') FileName = AnsiDequotedStr(FileName);
  Entry.FileName = FText.Copy(FileName);
  Entry.Key = FText.Copy(UpperCase(FileName));
  const String ShortFileName = Entry.Info->GetShortFileName();
  // Nearly always the file name's own last part, whose upper-cased form the
  // key holds already.
  const size_t Start = FileNameStart(Entry.FileName);
  const size_t KeyStart = FileNameStart(Entry.Key);
  // For "C:\Lib\DclX.bpl" both parts start at 7 and the short key is the view "DCLX.BPL" inside
  // the key. If upper-casing changed the part's length, the short name gets a copy of its own.
  if (Entry.FileName.substr(Start) == ShortFileName &&
      Entry.Key.size() - KeyStart == Entry.FileName.size() - Start) {
    Entry.ShortKey = Entry.Key.substr(KeyStart);
  } else {
    Entry.ShortKey = FText.Copy(UpperCase(ShortFileName));
  }
  return Entry;
}

void TPassIndex::TestWildcards(TEntry& AEntry) {
  if (FWildcards.empty() || AEntry.Info->GetIDEPackage()) return;
  for (size_t W = 0; W < FWildcards.size(); ++W) {
    // Matching compiles the mask anew for every name; a name that does not
    // start with the mask's literal text cannot match and is passed over first.
    const std::string_view Text =
        FWildcards[W].WholeName ? AEntry.Key : AEntry.Key.substr(FileNameStart(AEntry.Key));
    // For "dcl*" the prefix "DCL" is held against "DCLX.BPL", without the folder. A mask such as
    // "*x.bpl" has an empty prefix and passes every name on to the full match.
    if (Text.substr(0, FPrefixes[W].size()) != FPrefixes[W]) continue;
    if (MatchesEntry(FWildcards[W], String(AEntry.FileName)))
      AEntry.Matches.push_back(static_cast<int>(W));
  }
}

void TPassIndex::Add(TEntry&& AEntry) {
  const int Position = static_cast<int>(FEntries.size());
  for (int W : AEntry.Matches) FMatched[W].push_back(Position);
  FEntries.push_back(std::move(AEntry));
  ++FLive;
  const TEntry& Entry = FEntries.back();
  // Two folders holding the same short name are enough to set FDuplicates. The later entry is
  // still listed and matched, but a lookup by that name gives the first.
  if (!FByFileName.Insert(Entry.Key, Position, FEntries, false)) FDuplicates = true;
  if (!FByShortFileName.Insert(Entry.ShortKey, Position, FEntries, true)) FDuplicates = true;
}

DelphiInterface<IOTAPackageInfo> TPassIndex::Find(const String& AName) const {
  const int Position = FindPosition(AName);
  return Position < 0 ? nullptr : FEntries[Position].Info;
}

int TPassIndex::FindPosition(const String& AName) const {
  const String Key = UpperCase(AName);
  return HasDirectory(AName) ? FByFileName.Find(Key, FEntries, false)
                             : FByShortFileName.Find(Key, FEntries, true);
}

// The pointer is good only until the next Add, which may move the entries.
const TPassIndex::TEntry* TPassIndex::FindKey(std::string_view AKey) const {
  const int Position = FByFileName.Find(AKey, FEntries, false);
  return Position < 0 ? nullptr : &FEntries[Position];
}

const TPassIndex::TEntry* TPassIndex::FindFileName(const String& AFileName) const {
  return FindKey(UpperCase(AFileName));
}

// Call after the unloads. With 10 live packages and positions 3, 3 and 5, the IDE must now list 8;
// otherwise nothing is marked.
bool TPassIndex::FollowUnloads(const DelphiInterface<IOTAPackageServices>& AServices,
                               const std::vector<int>& APositions) {
  // With a name listed twice, which of the two went is not for the count to say.
  if (FDuplicates) return false;
  std::vector<int> Going;
  for (int Position : APositions)
    if (!FEntries[Position].Gone) Going.push_back(Position);
  std::sort(Going.begin(), Going.end());
  Going.erase(std::unique(Going.begin(), Going.end()), Going.end());
  if (AServices->GetPackageCount() != FLive - static_cast<int>(Going.size())) return false;
  for (int Position : Going) FEntries[Position].Gone = true;
  FLive -= static_cast<int>(Going.size());
  return true;
}

bool TPassIndex::FollowLoads(const DelphiInterface<IOTAPackageServices>& AServices,
                             std::vector<int>& ANew) {
  ANew.clear();
  if (FDuplicates) return false;
  const int Count = AServices->GetPackageCount();
  if (Count < FLive) return false;
  // Everything listed before is still listed, so the Count - FLive packages
  // at the end are all new, or the IDE put some elsewhere.
  std::vector<TEntry> Added;
  // FLive, not the size of FEntries, is where the IDE's new packages start, as gone entries still
  // occupy FEntries. All are read and checked before any is added, so a refusal leaves the entries
  // and tables unchanged and ANew empty.
  for (int I = FLive; I < Count; ++I) {
    Added.push_back(ReadEntry(AServices, I));
    if (FindKey(Added.back().Key)) return false;
  }
  for (TEntry& Entry : Added) {
    TestWildcards(Entry);
    ANew.push_back(GetCount());
    Add(std::move(Entry));
  }
  return true;
}

}  // namespace HandlerShared
