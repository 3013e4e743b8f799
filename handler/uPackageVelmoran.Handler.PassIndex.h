#pragma once
// The IDE's package list as one pass reads it, for as long as nothing loads
// or unloads: every listed package found by its file name or short file name
// at once, and the Forbidden wildcards tested in the same pass.
//
// A switch reads the list after its unloads, after its reloads and after its
// loads. Each of those reads is one pass of this; what an earlier pass found
// for a package listed in both (which wildcards it matches) is taken over
// instead of worked out again, so the re-check after a reload costs what came
// back, not the whole list. Keys are upper-cased, as the case-insensitive
// comparison does it; the first package of a name wins, as in a scan from
// index 0.
#include <memory>
#include <string_view>
#include <vector>

#include "System.Classes.h"
#include "ToolsAPI.h"
#include "uPackageVelmoran.Handler.Entries.h"

namespace HandlerShared {

class TPassIndex {
 public:
  // The names point into the index's own text, which lives as long as it.
  struct TEntry {
    DelphiInterface<IOTAPackageInfo> Info;
    std::string_view FileName;  // as every list of the handler holds it
    std::string_view Key;       // FileName upper-cased
    std::string_view ShortKey;  // the short file name upper-cased
    std::vector<int> Matches;   // the wildcards it matches, by position
    bool Gone = false;          // unloaded since the pass that read it
  };

  // AWildcards: resolved Forbidden wildcard entries, each mask already known
  // to be well formed. APrevious: an index of an earlier state of the list,
  // for the same entries.
  TPassIndex(const DelphiInterface<IOTAPackageServices>& AServices,
             const std::vector<TPackageEntry>& AWildcards, const TPassIndex* APrevious);
  TPassIndex(const TPassIndex&) = delete;
  TPassIndex& operator=(const TPassIndex&) = delete;

  // As FindPackageInfo: by file name when AName has a directory, else by
  // short file name.
  DelphiInterface<IOTAPackageInfo> Find(const String& AName) const;
  // By the listed file name, whatever it holds.
  const TEntry* FindFileName(const String& AFileName) const;
  const TEntry& Entry(int AIndex) const { return FEntries[AIndex]; }
  // Entries, the unloaded ones included; positions keep the IDE's list order.
  int GetCount() const { return static_cast<int>(FEntries.size()); }
  // Position of the package AName designates (as Find), -1.
  int FindPosition(const String& AName) const;
  // Position in the list of an entry FindFileName gave.
  int PositionOf(const TEntry* AEntry) const { return static_cast<int>(AEntry - FEntries.data()); }
  // By an upper-cased file name.
  const TEntry* FindKey(std::string_view AKey) const;
  const std::vector<TPackageEntry>& Wildcards() const { return FWildcards; }
  // The packages that match the wildcard at AWildcard, in list order; the
  // unloaded ones are still among them.
  const std::vector<int>& Matched(size_t AWildcard) const { return FMatched[AWildcard]; }

  // The IDE keeps its list in the order packages came in: an unload takes
  // one package out and leaves the others in their order, a load lists what
  // it brings in after the rest. So the index follows the list without reading
  // it again: after unloads, the packages at APositions leave it when the
  // count says each went; after loads, the packages beyond those held are
  // read, tested and appended, their positions given back in ANew. When the
  // list does not read so (a refused unload, a name listed twice), false: the
  // index is as it was and must be read anew.
  bool FollowUnloads(const DelphiInterface<IOTAPackageServices>& AServices,
                     const std::vector<int>& APositions);
  bool FollowLoads(const DelphiInterface<IOTAPackageServices>& AServices, std::vector<int>& ANew);

 private:
  // An open-addressed table of entry positions, first of a key kept; one
  // allocation for the whole list rather than one a package.
  class TTable {
   public:
    void Reserve(size_t ACount);
    // False when a package still listed holds the key already; one unloaded
    // gives its place up.
    bool Insert(std::string_view AKey, int APosition, const std::vector<TEntry>& AEntries,
                bool AShort);
    int Find(std::string_view AKey, const std::vector<TEntry>& AEntries, bool AShort) const;

   private:
    std::vector<int> FSlots;  // -1: empty
    size_t FUsed = 0;
  };

  // The names of every entry, in blocks that never move: one allocation for
  // many packages, and one release for them at the end.
  class TText {
   public:
    std::string_view Copy(std::string_view AText);

   private:
    std::vector<std::unique_ptr<char[]>> FBlocks;
    size_t FUsed = 0;
    size_t FSize = 0;
  };

  TEntry ReadEntry(const DelphiInterface<IOTAPackageServices>& AServices, int AIndex);
  void Add(TEntry&& AEntry);
  int FLive = 0;             // entries not Gone
  bool FDuplicates = false;  // some key named two listed packages
  void TestWildcards(TEntry& AEntry);

  TText FText;
  std::vector<TPackageEntry> FWildcards;
  std::vector<String> FPrefixes;  // each entry's prefix, upper-cased
  std::vector<TEntry> FEntries;
  std::vector<std::vector<int>> FMatched;
  TTable FByFileName;
  TTable FByShortFileName;
};

}  // namespace HandlerShared
