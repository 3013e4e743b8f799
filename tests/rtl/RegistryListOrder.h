#pragma once
// A key lists its values and subkeys in its store's order: creation order in
// the Linux build's memory, the system's enumeration order in the Windows
// build's registry (arbitrary, Windows says; by name under Wine). A test
// compares lists as they come where the store keeps creation order, and
// without regard to order where the system chooses it.
#include <algorithm>
#include <vector>

#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

#ifdef _WIN32
inline constexpr bool KeepsCreationOrder = false;
#else
inline constexpr bool KeepsCreationOrder = true;
#endif

inline bool ListedBefore(const String& A, const String& B) {
  const int C = CompareText(A, B);
  return C != 0 ? C < 0 : A < B;
}

// Names (or a hive: its keys, and each key's values) as a test compares them.
inline std::vector<String> Comparable(std::vector<String> Names) {
  if (!KeepsCreationOrder) std::sort(Names.begin(), Names.end(), ListedBefore);
  return Names;
}

inline std::vector<Registry::TKey> Comparable(std::vector<Registry::TKey> Keys) {
  if (KeepsCreationOrder) return Keys;
  for (Registry::TKey& Key : Keys) {
    std::sort(Key.Values.begin(), Key.Values.end(),
              [](const Registry::TValue& A, const Registry::TValue& B) {
                return ListedBefore(A.Name, B.Name);
              });
  }
  std::sort(Keys.begin(), Keys.end(), [](const Registry::TKey& A, const Registry::TKey& B) {
    return ListedBefore(A.Path, B.Path);
  });
  return Keys;
}
