#pragma once
// String lists of the runtime. Every list of names in the add-in is one of these:
// insertion order, duplicates allowed, IndexOf without regard to case.
#include <functional>
#include <string>
#include <vector>

#include "System.SysUtils.Exceptions.h"

using String = std::string;

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Abstract list of strings. A memo box's lines are a TStrings too, so the
// storage is left to the subclass.
class TStrings : public TObject {
 public:
  ~TStrings() override;

  virtual int GetCount() const = 0;
  virtual String Get(int Index) const = 0;
  virtual void Put(int Index, const String& S);
  virtual void Insert(int Index, const String& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const String& S);
  // Linear scan; first entry equal to S without regard to case, else -1.
  virtual int IndexOf(const String& S) const;
  String operator[](int Index) const { return Get(Index); }

  void AddStrings(const TStrings& AStrings);
  virtual void Assign(const TStrings& Source);
  void BeginUpdate();
  void EndUpdate();

  // Lines joined by CR LF, each line ended by one; setting splits at CR LF, LF or CR,
  // and a line break at the very end starts no further entry.
  String GetText() const;
  virtual void SetText(const String& Value);

  // One-line form: "a,b" ; entries with a comma, quote or a char 1..32 are quoted.
  //   {"a","b"} => a,b ; {""} => "" ; {"a","","b"} => a,,b ; {"x y"} => "x y"
  String GetCommaText() const;
  // Splitting: blanks and control chars separate as well as commas. An opening quote
  // that never closes takes the rest of the text as the entry.
  //   "a, b" => a;b  "a b" => a;b  "a," => a;(empty)  ",a" => (empty);a
  void SetCommaText(const String& Value);

  // name=value lines; names compared without regard to case.
  String GetName(int Index) const;
  String GetValueFromIndex(int Index) const;
  int IndexOfName(const String& Name) const;
  String GetValue(const String& Name) const;
  // Replaces the first line of that name, appends one when there is none; an empty
  // value deletes the line.
  void SetValue(const String& Name, const String& Value);

  std::vector<String> ToVector() const;

  class const_iterator {
   public:
    const_iterator(const TStrings* AList, int AIndex) : FList(AList), FIndex(AIndex) {}
    String operator*() const { return FList->Get(FIndex); }
    const_iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator!=(const const_iterator& O) const { return FIndex != O.FIndex; }
    bool operator==(const const_iterator& O) const { return FIndex == O.FIndex; }

   private:
    const TStrings* FList;
    int FIndex;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, GetCount()); }

 protected:
  // Called once per change, or once at the outermost EndUpdate for a batch.
  virtual void Changed() {}
  void ChangedUnlessUpdating() {
    if (FUpdateCount == 0) Changed();
  }
  int FUpdateCount = 0;
};

// The runtime's plain string list. Unsorted by default; when Sorted it keeps its
// entries in case-insensitive order and Find uses a binary search.
class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(std::initializer_list<String> AItems);
  ~TStringList() override;

  int GetCount() const override;
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  int Add(const String& S) override;
  int IndexOf(const String& S) const override;

  // Sorted lists only: true and the index when found, else false and the
  // insertion point.
  bool Find(const String& S, int& Index) const;
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // Raises EStringListError("List index out of bounds (N)") past the ends.
  void CheckIndex(int Index) const;

 private:
  std::vector<String> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
};
