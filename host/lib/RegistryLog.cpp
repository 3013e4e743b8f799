/*
 * Writes registry changes as lines of text, reads them back and replays them onto a set of keys.
 * Encode makes one line of a record, with escaped fields between tabs and a checksum at the end;
 * Parse accepts lines up to the first damaged one and reports how far the log is good. A fold mark
 * ties a place in the log to the exact contents of a file, by size and hash. Pending uses it to
 * pick the records that still have to be replayed on that file, and Apply carries them out through
 * THiveIndex.
 */
#include "RegistryLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "System.SysUtils.Strings.h"

namespace RegistryLog {

const char* const FileName = "HKCU.reg.log";

namespace {

// FNV-1a: each byte is mixed in by xor and then multiplied, wrapping at 32 bits. The result is
// stored in the log, so changing it would make existing lines fail their check.
uint32_t Fnv32(const char* Data, size_t Size) {
  uint32_t Hash = 2166136261u;
  for (size_t I = 0; I < Size; ++I) Hash = (Hash ^ static_cast<uint8_t>(Data[I])) * 16777619u;
  return Hash;
}

uint64_t Fnv64(const TBytes& Data) {
  uint64_t Hash = 14695981039346656037ull;
  for (uint8_t B : Data) Hash = (Hash ^ B) * 1099511628211ull;
  return Hash;
}

String Hex(uint64_t Value, int Digits) {
  // Room for the 16 digits of a 64-bit value and the closing zero. Padding keeps the width fixed:
  // 255 with 8 digits gives "000000ff".
  char Text[17];
  std::snprintf(Text, sizeof Text, "%0*llx", Digits, static_cast<unsigned long long>(Value));
  return Text;
}

// Tabs separate fields and LF ends a line, so neither may appear raw inside a field. Doubling the
// backslash keeps the result reversible: a real tab becomes \t, while a backslash followed by t
// becomes \\t.
String Escaped(const String& Field) {
  String Out;
  Out.reserve(Field.size());
  for (char C : Field) {
    switch (C) {
      case '\\':
        Out += "\\\\";
        break;
      case '\t':
        Out += "\\t";
        break;
      case '\n':
        Out += "\\n";
        break;
      case '\r':
        Out += "\\r";
        break;
      case '\0':
        Out += "\\0";
        break;
      default:
        Out += C;
    }
  }
  return Out;
}

bool Unescape(const char* Begin, const char* End, String& Field) {
  Field.clear();
  for (const char* P = Begin; P < End; ++P) {
    if (*P != '\\') {
      Field += *P;
      continue;
    }
    // A backslash at the very end has nothing to escape, so the field is rejected, as it is for an
    // unknown letter below. Field may then hold a part of the text.
    if (++P == End) return false;
    switch (*P) {
      case '\\':
        Field += '\\';
        break;
      case 't':
        Field += '\t';
        break;
      case 'n':
        Field += '\n';
        break;
      case 'r':
        Field += '\r';
        break;
      case '0':
        Field += '\0';
        break;
      default:
        return false;
    }
  }
  return true;
}

// The number of fields between the kind and the checksum; 0 stands for an unknown kind, which
// ParseLine rejects. An F record uses Key and Name for its size and hash.
size_t FieldCount(char Kind) {
  switch (Kind) {
    case 'K':
      return 1;
    case 'S':
      return 3;
    case 'D':
    case 'F':
      return 2;
    default:
      return 0;
  }
}

// One line without its LF; false when it is torn.
bool ParseLine(const char* Begin, const char* End, TRecord& Record) {
  std::vector<const char*> Tabs;
  for (const char* P = Begin; P < End; ++P)
    if (*P == '\t') Tabs.push_back(P);
  // The checksum is the last field: its tab and eight hex digits make nine characters.
  if (Tabs.empty() || End - Tabs.back() != 9) return false;
  // The sum covers the line up to and including the last tab, just as Encode computes it.
  if (Hex(Fnv32(Begin, static_cast<size_t>(Tabs.back() + 1 - Begin)), 8) !=
      String(Tabs.back() + 1, End))
    return false;
  // The kind is a single character, and there is one tab before each field and one before the
  // checksum: a D line, with two fields, must have three tabs.
  if (Tabs[0] - Begin != 1 || FieldCount(*Begin) == 0 || Tabs.size() != FieldCount(*Begin) + 1)
    return false;
  // Clears what the previous line left, so fields this kind does not use are empty.
  Record = TRecord{*Begin, "", "", ""};
  String* Fields[] = {&Record.Key, &Record.Name, &Record.Data};
  for (size_t I = 0; I + 1 < Tabs.size(); ++I)
    if (!Unescape(Tabs[I] + 1, Tabs[I + 1], *Fields[I])) return false;
  return true;
}

// The hive's keys and values found by their upper-case names. A deleted
// value is only marked, so that deleting stays constant time; Compact drops
// the marked ones at the end.
class THiveIndex {
 public:
  // Holds positions instead of pointers, because adding a key can move the whole vector. Of paths
  // that differ only in case, the first one is indexed.
  explicit THiveIndex(std::vector<Registry::TKey>& AKeys) : FKeys(AKeys) {
    for (size_t I = 0; I < FKeys.size(); ++I) FKeyIndex.emplace(UpperCase(FKeys[I].Path), I);
  }

  Registry::TKey* Find(const String& Path) {
    auto It = FKeyIndex.find(UpperCase(Path));
    return It == FKeyIndex.end() ? nullptr : &FKeys[It->second];
  }

  // Adding a key may reallocate the vector, so a key reference obtained earlier must not be used
  // after this call.
  Registry::TKey& Ensure(const String& Path) {
    if (Registry::TKey* Key = Find(Path)) return *Key;
    FKeyIndex.emplace(UpperCase(Path), FKeys.size());
    FKeys.push_back(Registry::TKey{Path, {}});
    return FKeys.back();
  }

  // An existing value keeps its place and the spelling of its name and gets the new data. One put
  // back after a delete goes to the end: with A and B, deleting A and putting it again leaves B, A
  // after Compact.
  void Put(Registry::TKey& Key, const String& Name, const String& Data) {
    TValues& V = ValuesOf(Key);
    auto [It, Added] = V.ByName.emplace(UpperCase(Name), Key.Values.size());
    if (Added) {
      Key.Values.push_back(Registry::TValue{Name, Data, true, ""});
      V.Dead.push_back(false);
    } else {
      Registry::TValue& Old = Key.Values[It->second];
      Old = Registry::TValue{Old.Name, Data, true, ""};
    }
  }

  void Delete(Registry::TKey& Key, const String& Name) {
    TValues& V = ValuesOf(Key);
    auto It = V.ByName.find(UpperCase(Name));
    if (It == V.ByName.end()) return;
    V.Dead[It->second] = true;
    V.ByName.erase(It);
  }

  // Slides the kept values down in their order and cuts off the tail. The positions in ByName no
  // longer fit afterwards, so this has to be the last step.
  void Compact() {
    for (auto& [Index, V] : FValues) {
      std::vector<Registry::TValue>& Values = FKeys[Index].Values;
      size_t Kept = 0;
      for (size_t I = 0; I < Values.size(); ++I) {
        if (V.Dead[I]) continue;
        if (Kept != I) Values[Kept] = std::move(Values[I]);
        ++Kept;
      }
      Values.resize(Kept);
    }
  }

 private:
  struct TValues {
    std::unordered_map<String, size_t> ByName;
    std::vector<bool> Dead;
  };

  TValues& ValuesOf(Registry::TKey& Key) {
    // The position is worked out from the address, so Key must be an element of FKeys and not a
    // copy. The value index is built on the first change to a key; untouched keys cost nothing.
    const size_t Index = static_cast<size_t>(&Key - FKeys.data());
    auto [It, Added] = FValues.try_emplace(Index);
    if (Added) {
      for (size_t I = 0; I < Key.Values.size(); ++I)
        It->second.ByName.emplace(UpperCase(Key.Values[I].Name), I);
      It->second.Dead.assign(Key.Values.size(), false);
    }
    return It->second;
  }

  std::vector<Registry::TKey>& FKeys;
  std::unordered_map<String, size_t> FKeyIndex;
  std::unordered_map<size_t, TValues> FValues;
};

}  // namespace

String Header() { return "velmoran-ide registry log 1\n"; }

String Encode(const TRecord& Record) {
  String Line(1, Record.Kind);
  const String* Fields[] = {&Record.Key, &Record.Name, &Record.Data};
  for (size_t I = 0; I < FieldCount(Record.Kind); ++I) {
    Line += '\t';
    Line += Escaped(*Fields[I]);
  }
  Line += '\t';
  // Computed before the sum itself is appended, with the separating tab already in the line.
  Line += Hex(Fnv32(Line.data(), Line.size()), 8);
  Line += '\n';
  return Line;
}

TContents Parse(const TBytes& Log) {
  TContents Result;
  const String Head = Header();
  // A log that is too short or has another header yields no records.
  if (Log.size() < Head.size() || !std::equal(Head.begin(), Head.end(), Log.begin())) return Result;
  const char* const Text = reinterpret_cast<const char*>(Log.data());
  size_t Pos = Head.size();
  Result.ValidLength = Pos;
  TRecord Record;
  while (Pos < Log.size()) {
    const void* Lf = std::memchr(Text + Pos, '\n', Log.size() - Pos);
    // Without an LF the last line was not written completely. ValidLength stays at the end of the
    // last good line.
    if (!Lf) break;
    const char* End = static_cast<const char*>(Lf);
    // Reading ends at a damaged line even if good ones follow, because a later record may build on
    // the lost one.
    if (!ParseLine(Text + Pos, End, Record)) break;
    Result.Records.push_back(Record);
    Pos = static_cast<size_t>(End - Text) + 1;
    Result.ValidLength = Pos;
  }
  return Result;
}

TRecord FoldMark(const TBytes& File) {
  return TRecord{'F', std::to_string(File.size()), Hex(Fnv64(File), 16), ""};
}

std::vector<TRecord> Pending(const std::vector<TRecord>& Records, const TBytes& File) {
  const TRecord Mark = FoldMark(File);
  size_t First = 0;
  // Searched from the back, so the latest matching mark counts. With S1, F, S2 and F matching the
  // file, only S2 is left; if no mark matches, First stays 0 and all the changes are pending.
  for (size_t I = Records.size(); I > 0; --I) {
    if (Records[I - 1] == Mark) {
      First = I;
      break;
    }
  }
  std::vector<TRecord> Result;
  for (size_t I = First; I < Records.size(); ++I)
    if (Records[I].Kind != 'F') Result.push_back(Records[I]);
  return Result;
}

// Replays in log order, so the last change to a value wins. K and S create a missing key, while D
// on a missing key does nothing and does not create it.
void Apply(std::vector<Registry::TKey>& Keys, const std::vector<TRecord>& Records) {
  THiveIndex Hive(Keys);
  if (!Hive.Find("")) Hive.Ensure("");
  for (const TRecord& R : Records) {
    if (R.Kind == 'K') {
      Hive.Ensure(R.Key);
    } else if (R.Kind == 'S') {
      Hive.Put(Hive.Ensure(R.Key), R.Name, R.Data);
    } else if (R.Kind == 'D') {
      if (Registry::TKey* Key = Hive.Find(R.Key)) Hive.Delete(*Key, R.Name);
    }
  }
  Hive.Compact();
}

}  // namespace RegistryLog
