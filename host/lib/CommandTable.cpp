/*
 * Turns a line already split into words into a call of the matching row's handler. Execute relies
 * on Check, which finds the row by the first word and tests the argument count, so a handler runs
 * only for a line that fits. Both failures leave as ECommandUsageError: an unknown word goes
 * through NearestWord for a suggestion, a wrong count through UsageOf. The rows are scanned in the
 * order they were added, and help prints them in that order too.
 */
#include "CommandTable.h"

#include <algorithm>

#include "System.SysUtils.Strings.h"
#include "Tokenizer.h"

ECommandUsageError::~ECommandUsageError() = default;
String ECommandUsageError::ClassName() const { return "ECommandUsageError"; }

bool IsPathArgument(TArgumentKind Kind) {
  return Kind == TArgumentKind::Project || Kind == TArgumentKind::ProjectOrGroup ||
         Kind == TArgumentKind::Package || Kind == TArgumentKind::LoadedPackage;
}

TArgumentKind TCommandRow::KindOf(size_t Index) const {
  if (Kinds.empty()) {
    return TArgumentKind::Text;
  }
  // An index past the end is clamped to the last kind: with {Box, Text}, index 5 becomes 1 and
  // gives Text. The empty list has to be dealt with first, as size() - 1 would wrap around there.
  return Kinds[std::min(Index, Kinds.size() - 1)];
}

TCommandTable::TCommandTable(String Where) : FWhere(std::move(Where)) {}

void TCommandTable::Add(TCommandRow Row) { FRows.push_back(std::move(Row)); }

// The first match wins, so a later row of the same name is never reached. The pointer leads into
// FRows and holds only until the next Add, which may move the rows.
const TCommandRow* TCommandTable::Find(const String& Name) const {
  for (const TCommandRow& Row : FRows) {
    if (SameText(Row.Name, Name)) {
      return &Row;
    }
  }
  return nullptr;
}

std::vector<String> TCommandTable::Names() const {
  std::vector<String> Names;
  for (const TCommandRow& Row : FRows) {
    Names.push_back(Row.Name);
  }
  return Names;
}

void TCommandTable::Unknown(const String& Word) const {
  const String Near = NearestWord(Word, Names());
  throw ECommandUsageError("Unknown " + FWhere + " command \"" + Word + "\"; " +
                           (Near.empty() ? "type" : "did you mean " + Near + "? Type") +
                           " help for the list.");
}

void TCommandTable::WrongCount(const TCommandRow& Row, const std::vector<String>& Words) const {
  const size_t Count = Words.size() - 1;
  bool Paths = false;
  // Runs at least once, so that a line with no argument at all still looks at the first kind: a
  // bare "open" gets the advice on quotes too.
  for (size_t I = 0; I < std::max<size_t>(Count, 1); ++I) {
    Paths = Paths || IsPathArgument(Row.KindOf(I));
  }
  String Message = UsageOf(Row);
  if (!Paths) {
    throw ECommandUsageError(Message);
  }
  Message += ". A path that holds blanks goes in double quotes";
  // The likeliest slip: one path typed with its blanks bare.
  if (Row.MaxArgs == 1 && Count > 1) {
    Message += ": " + Row.Name + " " + QuoteWord(JoinWords(Words, 1));
  } else {
    Message += ".";
  }
  throw ECommandUsageError(Message);
}

const TCommandRow& TCommandTable::Check(const std::vector<String>& Words) const {
  // An empty list of words raises std::out_of_range here, not a usage error. Unknown does not
  // return, so Row is set below.
  const TCommandRow* Row = Find(Words.at(0));
  if (Row == nullptr) {
    Unknown(Words[0]);
  }
  const int Count = static_cast<int>(Words.size()) - 1;
  // kRestOfLine is -1 and must be ruled out before the upper bound is compared, or every count
  // would be too large.
  if (Count < Row->MinArgs || (Row->MaxArgs != kRestOfLine && Count > Row->MaxArgs)) {
    WrongCount(*Row, Words);
  }
  return *Row;
}

void TCommandTable::Execute(const std::vector<String>& Words) const {
  const TCommandRow& Row = Check(Words);
  if (Row.Handler) {
    Row.Handler(TArguments(Words.begin() + 1, Words.end()));
  }
}

std::vector<String> TCommandTable::HelpLines() const {
  size_t Width = 0;
  for (const TCommandRow& Row : FRows) {
    // The 1 is the blank between name and arguments, counted even for a row without arguments
    // because Head below holds it there too. So Width is never less than a Head, and the unsigned
    // subtraction cannot wrap. With "open PATH" (9) and "save-as PATH NEW" (16), the padding is 9
    // and 2 blanks.
    Width = std::max(Width, Row.Name.size() + 1 + Row.Arguments.size());
  }
  std::vector<String> Lines;
  for (const TCommandRow& Row : FRows) {
    const String Head = Row.Name + " " + Row.Arguments;
    Lines.push_back("  " + Head + String(Width + 2 - Head.size(), ' ') + Row.Help);
  }
  return Lines;
}

String UsageOf(const TCommandRow& Row) {
  return "usage: " + Row.Name + (Row.Arguments.empty() ? "" : " " + Row.Arguments);
}

std::vector<String> DescribeRow(const TCommandRow& Row) { return {UsageOf(Row), "  " + Row.Help}; }

namespace {

// Optimal string alignment distance: a swap of two neighbours counts once.
size_t EditDistance(const String& A, const String& B) {
  std::vector<std::vector<size_t>> D(A.size() + 1, std::vector<size_t>(B.size() + 1));
  for (size_t I = 0; I <= A.size(); ++I) D[I][0] = I;
  for (size_t J = 0; J <= B.size(); ++J) D[0][J] = J;
  for (size_t I = 1; I <= A.size(); ++I) {
    for (size_t J = 1; J <= B.size(); ++J) {
      const size_t Cost = A[I - 1] == B[J - 1] ? 0 : 1;
      D[I][J] = std::min({D[I - 1][J] + 1, D[I][J - 1] + 1, D[I - 1][J - 1] + Cost});
      // "OPNE" against "OPEN" ends in such a swap: D[2][2] is 0, so D[4][4] becomes 1 where single
      // edits alone would give 2.
      if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1]) {
        D[I][J] = std::min(D[I][J], D[I - 2][J - 2] + 1);
      }
    }
  }
  return D[A.size()][B.size()];
}

}  // namespace

String NearestWord(const String& Word, const std::vector<String>& Candidates) {
  const String Typed = UpperCase(Word);
  // A short word is too easily near to anything: "bogus" is no slip for "focus".
  const size_t Allowed = Typed.size() < 6 ? 1 : 2;
  String Best;
  // Starts one past the limit, so the first word within it is taken. A word at just that distance
  // may set Tie, which does no harm: a nearer one resets it, and without one the answer is empty
  // anyway.
  size_t BestDistance = Allowed + 1;
  bool Tie = false;
  for (const String& Candidate : Candidates) {
    const size_t Distance = EditDistance(Typed, UpperCase(Candidate));
    if (Distance < BestDistance) {
      Best = Candidate;
      BestDistance = Distance;
      Tie = false;
    } else if (Distance == BestDistance && !SameText(Candidate, Best)) {
      // "ad" is one letter from both "add" and "and", so neither is offered. The same word listed
      // twice, even in another case, is no tie.
      Tie = true;
    }
  }
  return BestDistance <= Allowed && !Tie ? Best : String();
}
