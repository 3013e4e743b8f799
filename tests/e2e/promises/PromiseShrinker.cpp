/*
 * Shrinks a failing sequence greedily: the best one so far sits in FBest, each attempt changes a
 * copy of it, and the copy takes its place only when Fails says it still fails. A pass goes from
 * coarse to fine, whole sessions first, then steps, edits, kill points and dialog entries, then
 * the projects' settings and the initial values. Passes repeat until one no longer lowers Size or
 * the budget of runs is spent.
 */
#include "PromiseShrinker.h"

#include "System.SysUtils.h"

namespace Promises {

namespace {

class TShrinker {
 public:
  TShrinker(TSequence S, const std::function<bool(const TSequence&)>& Fails, int Budget)
      : FBest(std::move(S)), FFails(Fails), FBudget(Budget) {}

  TSequence Run() {
    // A removal late in a pass can make possible one that was refused earlier, so one pass is not
    // enough.
    for (bool Progress = true; Progress && FBudget > 0;) {
      const size_t Before = Size(FBest);
      Sessions();
      for (size_t I = 0; I < FBest.Sessions.size(); ++I) {
        Chunks([I](TSequence& S) -> std::vector<TStep>& { return S.Sessions[I].Steps; });
        Chunks([I](TSequence& S) -> std::vector<TEdit>& { return S.Sessions[I].Before; });
        Kill(I);
        for (size_t J = 0; J < FBest.Sessions[I].Steps.size(); ++J) {
          Chunks([I, J](TSequence& S) -> std::vector<TEntry>& {
            return S.Sessions[I].Steps[J].Settings.Required;
          });
          Chunks([I, J](TSequence& S) -> std::vector<TEntry>& {
            return S.Sessions[I].Steps[J].Settings.Forbidden;
          });
        }
      }
      for (size_t P = 0; P < FBest.Settings.size(); ++P) {
        Chunks([P](TSequence& S) -> std::vector<TEntry>& { return S.Settings[P].Required; });
        Chunks([P](TSequence& S) -> std::vector<TEntry>& { return S.Settings[P].Forbidden; });
      }
      Chunks([](TSequence& S) -> std::vector<TValue>& { return S.Values; }, true);
      Progress = Size(FBest) < Before;
    }
    return FBest;
  }

 private:
  // A kill counts as 1 wherever it falls, so moving it to an earlier call leaves the size as it
  // was and does not by itself earn another pass.
  static size_t Size(const TSequence& S) {
    size_t N = S.StepCount() + S.Values.size();
    for (const TSettings& P : S.Settings) N += P.Required.size() + P.Forbidden.size();
    for (const TSessionPlan& P : S.Sessions) {
      N += P.KillAt > 0 ? 1 : 0;
      for (const TStep& Step : P.Steps)
        N += Step.Settings.Required.size() + Step.Settings.Forbidden.size();
    }
    return N;
  }

  // The one place where FBest changes. Once the budget is spent it refuses without calling Fails,
  // so the loops above run out with FBest untouched.
  bool Try(const TSequence& Candidate) {
    if (FBudget <= 0) return false;
    --FBudget;
    if (!FFails(Candidate)) return false;
    FBest = Candidate;
    return true;
  }

  void Sessions() {
    // Backwards, so that an erased session does not shift those still to be visited; the last
    // remaining session is kept.
    for (size_t I = FBest.Sessions.size(); I-- > 0 && FBest.Sessions.size() > 1;) {
      TSequence C = FBest;
      C.Sessions.erase(C.Sessions.begin() + static_cast<long>(I));
      Try(C);
    }
  }

  // Takes away runs of items, halving the run until single items.
  template <class Get>
  void Chunks(Get Items, bool KeepAddin = false) {
    // Items is a function, not a reference to a list, because Try replaces FBest as a whole and
    // the list has to be looked up again in it and in each copy.
    size_t Chunk = Items(FBest).size();
    while (Chunk > 0) {
      bool Removed = false;
      for (size_t From = 0; From < Items(FBest).size();) {
        TSequence C = FBest;
        auto& List = Items(C);
        const size_t To = std::min(List.size(), From + Chunk);
        // A run that holds the add-in's value is passed over whole; its neighbours get their turn
        // when the runs are shorter.
        if (KeepAddin) {
          bool HasAddin = false;
          for (size_t K = From; K < To; ++K)
            if constexpr (std::is_same_v<std::decay_t<decltype(List[K])>, TValue>)
              HasAddin = HasAddin || SameText(List[K].Name, "C:\\Addins\\PackageVelmoran.bpl");
          if (HasAddin) {
            From = To;
            continue;
          }
        }
        List.erase(List.begin() + static_cast<long>(From), List.begin() + static_cast<long>(To));
        if (Try(C))
          Removed = true;
        else
          From = To;
      }
      // The same length is tried again after a success; only a round that removes nothing halves
      // it, so 5 goes to 2, 1 and then 0, which ends the loop.
      if (!Removed) Chunk /= 2;
    }
  }

  void Kill(size_t I) {
    if (FBest.Sessions[I].KillAt == 0) return;
    TSequence C = FBest;
    C.Sessions[I].KillAt = 0;
    if (Try(C)) return;
    // With no kill refused, earlier calls are tried in rising order: 1 to 8 singly, then 16, 32
    // and so on below the present one. The first that still fails is taken.
    for (int At = 1; At < FBest.Sessions[I].KillAt && FBudget > 0; At = At < 8 ? At + 1 : At * 2) {
      C = FBest;
      C.Sessions[I].KillAt = At;
      if (Try(C)) return;
    }
  }

  TSequence FBest;
  // Only a reference: the caller's function must outlive the shrinker, which it does within the
  // single expression in Shrink.
  const std::function<bool(const TSequence&)>& FFails;
  int FBudget;
};

}  // namespace

TSequence Shrink(TSequence Failing, const std::function<bool(const TSequence&)>& Fails,
                 int Budget) {
  return TShrinker(std::move(Failing), Fails, Budget).Run();
}

}  // namespace Promises
