/*
 * Keeps a process-wide list of name and value pairs in memory, guarded by one mutex, and reports
 * single sets and deletes to an optional observer. Look-ups scan the list linearly and ignore
 * case. A set or delete copies the old value and the observer pointer under the lock, releases it
 * and then makes the call, so callbacks from two threads may arrive in another order than their
 * changes.
 */
#include "System.SysUtils.Environment.h"

#include <mutex>

#include "System.SysUtils.Strings.h"

namespace {

// The block lives in the runtime library, so the IDE and every package loaded
// into it share one, as they share the process's on Windows.
struct TEnvironmentBlock {
  std::mutex Lock;
  std::vector<std::pair<String, String>> Variables;
  TEnvironmentObserver Observer = nullptr;

  // Index of the variable, or npos; the lock is held by the caller.
  size_t Find(const String& Name) const {
    for (size_t I = 0; I < Variables.size(); ++I) {
      if (SameText(Variables[I].first, Name)) return I;
    }
    return String::npos;
  }
};

TEnvironmentBlock& Block() {
  static TEnvironmentBlock Instance;
  return Instance;
}

bool IsValidName(const String& Name) { return !Name.empty() && Name.find('=') == String::npos; }

// The observer runs outside the lock, so it may read the block itself.
void Notify(TEnvironmentObserver Observer, const String& Name, const String& OldValue,
            const String& NewValue) {
  if (Observer != nullptr) Observer(Name, OldValue, NewValue);
}

}  // namespace

String GetEnvironmentVariable(const String& Name) {
  TEnvironmentBlock& B = Block();
  std::lock_guard<std::mutex> Guard(B.Lock);
  const size_t I = B.Find(Name);
  // An unset variable and one set to an empty value look the same here; IsEnvironmentVariableSet
  // tells them apart.
  return I == String::npos ? String() : B.Variables[I].second;
}

bool IsEnvironmentVariableSet(const String& Name) {
  TEnvironmentBlock& B = Block();
  std::lock_guard<std::mutex> Guard(B.Lock);
  return B.Find(Name) != String::npos;
}

bool SetEnvironmentVariable(const String& Name, const String& Value) {
  if (!IsValidName(Name)) return false;
  TEnvironmentBlock& B = Block();
  String OldValue;
  TEnvironmentObserver Observer;
  {
    std::lock_guard<std::mutex> Guard(B.Lock);
    const size_t I = B.Find(Name);
    if (I == String::npos) {
      B.Variables.emplace_back(Name, Value);
    } else {
      OldValue = B.Variables[I].second;
      B.Variables[I].second = Value;
    }
    Observer = B.Observer;
  }
  // Name is in the caller's spelling, which may differ in case from the stored one. OldValue is
  // still empty for a new variable, and setting an equal value is reported too.
  Notify(Observer, Name, OldValue, Value);
  return true;
}

bool DeleteEnvironmentVariable(const String& Name) {
  TEnvironmentBlock& B = Block();
  String OldValue;
  TEnvironmentObserver Observer;
  {
    std::lock_guard<std::mutex> Guard(B.Lock);
    const size_t I = B.Find(Name);
    // Leaving here skips Notify, so deleting an unknown name is not reported.
    if (I == String::npos) return false;
    OldValue = B.Variables[I].second;
    B.Variables.erase(B.Variables.begin() + static_cast<std::ptrdiff_t>(I));
    Observer = B.Observer;
  }
  Notify(Observer, Name, OldValue, String());
  return true;
}

std::vector<std::pair<String, String>> GetEnvironmentBlock() {
  TEnvironmentBlock& B = Block();
  std::lock_guard<std::mutex> Guard(B.Lock);
  // The copy is made before Guard releases the lock, so the caller gets a consistent snapshot.
  return B.Variables;
}

void ClearEnvironmentBlock() {
  TEnvironmentBlock& B = Block();
  std::lock_guard<std::mutex> Guard(B.Lock);
  B.Variables.clear();
}

void SetEnvironmentObserver(TEnvironmentObserver Observer) {
  TEnvironmentBlock& B = Block();
  std::lock_guard<std::mutex> Guard(B.Lock);
  // A change that has already copied the earlier observer may still call it after this returns.
  B.Observer = Observer;
}
