/*
 * Provokes failures in the host on request, from the [Faults] section of an ini file.
 * ReadFaultSettings parses and checks the settings; ActivateFaults stores them in one process-wide
 * state and sets up the file and registry faults, which DeactivateFaults lifts again. In between,
 * the host asks the functions at the end about a load, an unload or a notifier, and they answer
 * from that state, or with no fault while it is off. Missing services work differently:
 * PublishedServices hands out a forwarding object whose class does not derive from the interfaces
 * left out.
 */
#include "FaultInjection.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <type_traits>
#include <utility>

#include "HostFiles.h"
#include "IniText.h"
#include "Services.h"
#include "System.Masks.h"
#include "System.SysUtils.Encoding.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Paths.h"
#include "System.SysUtils.Strings.h"
#include "System.Win.Registry.h"

namespace {

// On separates "activated with default settings" from "not activated". Calls counts up in
// FaultCountCall until it reaches Faults.KillAtCall.
struct TActive {
  bool On = false;
  TFaultSettings Faults;
  String KnownPackagesKey;
  int Calls = 0;
};

// The state is built on first use, so a caller running during static initialization still finds it
// constructed. The reference stays valid for the rest of the run, since DeactivateFaults assigns
// over the object instead of replacing it.
TActive& Active() {
  static TActive State;
  return State;
}

// A mask with a directory matches the full name, one without the short name,
// so "dclX*.bpl" faults that package wherever it lies.
bool MatchesAny(const std::vector<String>& Masks, const String& FileName) {
  // Blanks go before the quotes, as a quoted name is recognised by its first character.
  const String Name = AnsiDequotedStr(Trim(FileName));
  for (const String& Mask : Masks) {
    try {
      if (!ExtractFilePath(Mask).empty() ? MatchesMask(ExpandFileName(Name), Mask)
                                         : MatchesMask(ExtractFileName(Name), Mask))
        return true;
    } catch (const Exception&) {
      // A mask the platform cannot read was refused when the settings were read.
    }
  }
  return false;
}

// Splits a comma list into masks and drops empty items, so "a.bpl,,b.bpl" gives two. An entry
// without masks gives an empty list, which matches no file.
std::vector<String> Masks(const TIniText& Ini, const TIniEntry& E) {
  std::vector<String> Result;
  TStringList List;
  List.SetCommaText(E.Value);
  for (int I = 0; I < List.GetCount(); ++I) {
    const String Mask = Trim(List[I]);
    if (Mask.empty()) continue;
    try {
      // The result does not matter here: the call is made for the exception a malformed mask
      // raises, so that the error names the ini line now and MatchesAny can ignore it later.
      MatchesMask("x", Mask);
    } catch (const Exception& Error) {
      Ini.Fail(E.Line, E.Name + ": " + Error.GetMessage());
    }
    Result.push_back(Mask);
  }
  return Result;
}

// There is no return after Fail, so this relies on Fail raising. Values such as "true" or "yes"
// are refused.
bool Flag(const TIniText& Ini, const TIniEntry& E) {
  if (E.Value == "0") return false;
  if (E.Value == "1") return true;
  Ini.Fail(E.Line, E.Name + " must be 0 or 1, got '" + E.Value + "'");
}

// --- BorlandIDEServices without some of its interfaces -----------------------
// A view forwards to the IDE's own services object; each interface is a layer
// that is either stacked on or left out, so every combination is one class.

class TServicesView : public TInterfacedObject, public virtual IBorlandIDEServices {
 public:
  explicit TServicesView(TIDEServices* ATarget) : FTarget(ATarget) {}

 protected:
  ~TServicesView() override = default;
  TIDEServices& Target() { return *FTarget; }

 private:
  // A counted reference: the services object lives at least as long as any view that forwards to
  // it.
  DelphiInterface<TIDEServices> FTarget;
};

// The inherited constructor passes the target down through however many layers lie below. Target()
// needs this-> because Base is a template parameter, and the compiler would not look for the name
// there otherwise. The other layers are built the same way.
template <class Base>
class TWithServices : public Base, public virtual IOTAServices {
 public:
  using Base::Base;
  int AddNotifier(const DelphiInterface<IOTAIDENotifier>& N) override {
    return this->Target().AddNotifier(N);
  }
  void RemoveNotifier(int Index) override { this->Target().RemoveNotifier(Index); }
  String GetBaseRegistryKey() override { return this->Target().GetBaseRegistryKey(); }

 protected:
  ~TWithServices() override = default;
};

template <class Base>
class TWithNTAServices : public Base, public virtual INTAServices {
 public:
  using Base::Base;
  int AddImages(TCustomImageList* AImages, const String& Ident) override {
    return this->Target().AddImages(AImages, Ident);
  }
  void AddActionMenu(const String& AName, TBasicAction* Action, TMenuItem* AMenuItem, bool IsAfter,
                     bool IsChild) override {
    this->Target().AddActionMenu(AName, Action, AMenuItem, IsAfter, IsChild);
  }

 protected:
  ~TWithNTAServices() override = default;
};

template <class Base>
class TWithModuleServices : public Base, public virtual IOTAModuleServices {
 public:
  using Base::Base;
  DelphiInterface<IOTAModule> FindModule(const String& FileName) override {
    return this->Target().FindModule(FileName);
  }
  DelphiInterface<IOTAProjectGroup> MainProjectGroup() override {
    return this->Target().MainProjectGroup();
  }
  DelphiInterface<IOTAProject> GetActiveProject() override {
    return this->Target().GetActiveProject();
  }

 protected:
  ~TWithModuleServices() override = default;
};

template <class Base>
class TWithPackageServices : public Base, public virtual IOTAPackageServices {
 public:
  using Base::Base;
  int GetPackageCount() override { return this->Target().GetPackageCount(); }
  DelphiInterface<IOTAPackageInfo> GetPackage(int Index) override {
    return this->Target().GetPackage(Index);
  }
  bool LoadPackage(const String& FileName) override { return this->Target().LoadPackage(FileName); }
  bool UnloadPackage(const String& FileName) override {
    return this->Target().UnloadPackage(FileName);
  }

 protected:
  ~TWithPackageServices() override = default;
};

template <class Base>
class TWithAboutBoxServices : public Base, public virtual IOTAAboutBoxServices {
 public:
  using Base::Base;
  int AddPluginInfo(const String& ATitle, const String& ADescription, HBITMAP AImage,
                    bool AIsUnRegistered, const String& ALicenseStatus,
                    const String& ASKUName) override {
    return this->Target().AddPluginInfo(ATitle, ADescription, AImage, AIsUnRegistered,
                                        ALicenseStatus, ASKUName);
  }
  void RemovePluginInfo(int Index) override { this->Target().RemovePluginInfo(Index); }

 protected:
  ~TWithAboutBoxServices() override = default;
};

template <class Base>
class TWithMessageServices : public Base, public virtual IOTAMessageServices {
 public:
  using Base::Base;
  void AddTitleMessage(const String& MessageStr) override {
    this->Target().AddTitleMessage(MessageStr);
  }

 protected:
  ~TWithMessageServices() override = default;
};

// The service names a user writes, in the order of the bits of a view.
const std::array<const char*, 6> ServiceNames = {"IOTAServices",         "INTAServices",
                                                 "IOTAModuleServices",   "IOTAPackageServices",
                                                 "IOTAAboutBoxServices", "IOTAMessageServices"};

// With On false the layer vanishes and the result is Base itself, so the class does not implement
// that interface at all.
template <bool On, template <class> class Layer, class Base>
using TLayer = std::conditional_t<On, Layer<Base>, Base>;

// Bit I set: the service ServiceNames[I] is present.
template <unsigned Present>
using TViewBase = TLayer<
    (Present & 32) != 0, TWithMessageServices,
    TLayer<(Present & 16) != 0, TWithAboutBoxServices,
           TLayer<(Present & 8) != 0, TWithPackageServices,
                  TLayer<(Present & 4) != 0, TWithModuleServices,
                         TLayer<(Present & 2) != 0, TWithNTAServices,
                                TLayer<(Present & 1) != 0, TWithServices, TServicesView>>>>>>;

// The private destructor prevents views on the stack and a direct delete; a view goes when its
// last reference is released.
template <unsigned Present>
class TView final : public TViewBase<Present> {
 public:
  explicit TView(TIDEServices* ATarget) : TViewBase<Present>(ATarget) {}

 private:
  ~TView() override = default;
};

// Turns the run-time number Present into a compile-time class. Present must be below the length of
// the sequence, as the table is indexed unchecked.
template <unsigned... I>
IBorlandIDEServices* MakeView(unsigned Present, TIDEServices* Target,
                              std::integer_sequence<unsigned, I...>) {
  using TMake = IBorlandIDEServices* (*)(TIDEServices*);
  static const TMake Makers[] = {
      [](TIDEServices* T) -> IBorlandIDEServices* { return new TView<I>(T); }...};
  return Makers[Present](Target);
}

// Nine digits at most keep std::stoi in range: 999999999 fits a 32-bit int, while ten digits might
// not. Signs and inner blanks are refused by the digit test.
int CallNumber(const TIniText& Ini, const TIniEntry& E) {
  const String Count = Trim(E.Value);
  if (Count.empty() || Count.size() > 9 || Count.find_first_not_of("0123456789") != String::npos)
    Ini.Fail(E.Line, E.Name + ": give the number of a call, 1 or more");
  return std::stoi(Count);
}

}  // namespace

// A file without the section gives the default settings. Entry names are compared without regard
// to case, an unknown one is an error instead of being skipped, and if an entry is repeated the
// later value replaces the earlier.
TFaultSettings ReadFaultSettings(const String& IniHostPath) {
  const TIniText Ini =
      TIniText::Parse(DecodeIDEText(HostFiles::Read(IniHostPath), IniHostPath), IniHostPath);
  TFaultSettings F;
  const TIniSection* Section = Ini.FindSection("Faults");
  if (!Section) return F;
  for (const TIniEntry& E : Section->Entries) {
    if (SameText(E.Name, "LoadFails")) {
      F.LoadFails = Masks(Ini, E);
    } else if (SameText(E.Name, "UnloadRefused")) {
      F.UnloadRefused = Masks(Ini, E);
    } else if (SameText(E.Name, "AddNotifierFails")) {
      F.AddNotifierFails = Masks(Ini, E);
    } else if (SameText(E.Name, "UnreadableFiles")) {
      F.UnreadableFiles = Masks(Ini, E);
    } else if (SameText(E.Name, "UnwritableFiles")) {
      F.UnwritableFiles = Masks(Ini, E);
    } else if (SameText(E.Name, "MissingServices")) {
      F.MissingServices.clear();
      // Masks serves here as a list splitter. The items are compared as whole names, so a wildcard
      // such as "IOTA*" is reported as an unknown service.
      for (const String& Name : Masks(Ini, E)) {
        bool Known = false;
        for (const char* Service : ServiceNames) Known = Known || SameText(Name, Service);
        if (!Known) Ini.Fail(E.Line, "MissingServices: no service is called '" + Name + "'");
        F.MissingServices.push_back(Name);
      }
    } else if (SameText(E.Name, "KnownPackagesReadOnly")) {
      F.KnownPackagesReadOnly = Flag(Ini, E);
    } else if (SameText(E.Name, "KnownPackagesMissing")) {
      F.KnownPackagesMissing = Flag(Ini, E);
    } else if (SameText(E.Name, "KillAtCall")) {
      F.KillAtCall = CallNumber(Ini, E);
    } else {
      Ini.Fail(E.Line, "no fault is called '" + E.Name + "'");
    }
  }
  return F;
}

// The state is filled before the hook is installed, since the hook reads it on every file access.
// The hook captures nothing, and returns an errno value, with 0 letting the access go ahead.
void ActivateFaults(const TFaultSettings& Faults, const String& KnownPackagesKey) {
  TActive& A = Active();
  A.On = true;
  A.Faults = Faults;
  A.KnownPackagesKey = KnownPackagesKey;
  if (!Faults.UnreadableFiles.empty() || !Faults.UnwritableFiles.empty()) {
    SetFileFaultHook([](const String& FileName, bool ForWrite) {
      const TFaultSettings& F = Active().Faults;
      return MatchesAny(ForWrite ? F.UnwritableFiles : F.UnreadableFiles, FileName) ? EACCES : 0;
    });
  }
  if (Faults.KnownPackagesReadOnly) Registry::SetReadOnlyKey(KnownPackagesKey);
}

// Does nothing when no faults are active, so it may be called twice. The registry setting has to
// be lifted before the state is cleared, because the flag that tells whether it was set is in that
// state. Clearing also puts the call count back to 0.
void DeactivateFaults() {
  TActive& A = Active();
  if (!A.On) return;
  SetFileFaultHook(nullptr);
  if (A.Faults.KnownPackagesReadOnly) Registry::SetReadOnlyKey("");
  A = TActive{};
}

// Removes the known packages key with its subkeys by editing a snapshot and restoring it. The
// added backslash limits the prefix test to real subkeys: for a key "A\Known", "A\Known\X" goes
// and "A\Known2" stays. DeactivateFaults does not bring the removed keys back.
void ApplyFaultsAfterStartUp() {
  const TActive& A = Active();
  if (!A.On || !A.Faults.KnownPackagesMissing) return;
  std::vector<Registry::TKey> Keys = Registry::Snapshot();
  std::erase_if(Keys, [&A](const Registry::TKey& Key) {
    return SameText(Key.Path, A.KnownPackagesKey) ||
           StartsText(A.KnownPackagesKey + "\\", Key.Path);
  });
  Registry::Restore(Keys);
}

// The increment comes last in the condition, so calls are counted only while a kill is asked for.
// With KillAtCall 3, the first two calls return and the third ends the process with status 137.
void FaultCountCall() {
  TActive& A = Active();
  if (!A.On || A.Faults.KillAtCall <= 0 || ++A.Calls != A.Faults.KillAtCall) return;
  // What the session wrote so far stays readable, as a terminal shows it; the
  // machine's files are as the call left them (the registry log is synced).
  std::cout.flush();
  // _Exit runs no destructors or exit handlers and need not flush buffers, so whatever should be
  // seen must be flushed by hand before it.
  std::cerr.flush();
  std::fflush(nullptr);
  // The status a shell reports for SIGKILL, on both systems.
  std::_Exit(128 + 9);
}

bool FaultFailsLoad(const String& FileName) {
  return Active().On && MatchesAny(Active().Faults.LoadFails, FileName);
}

bool FaultRefusesUnload(const String& FileName) {
  return Active().On && MatchesAny(Active().Faults.UnloadRefused, FileName);
}

// Subject is a package's file name or the word "IDE". The IDE has to be named outright: with the
// mask "*", "IDE" gives false and "dclX.bpl" gives true.
bool FaultFailsAddNotifier(const String& Subject) {
  if (!Active().On) return false;
  for (const String& Mask : Active().Faults.AddNotifierFails)
    if (SameText(Mask, Subject)) return true;
  return Subject != "IDE" && MatchesAny(Active().Faults.AddNotifierFails, Subject);
}

// Starts from all six bits, 63, and clears one for each missing service; leaving out
// IOTAModuleServices (index 2) gives 59. Naming a service twice changes nothing, as its bit is
// already clear.
DelphiInterface<IBorlandIDEServices> PublishedServices(TIDEServices* Services) {
  unsigned Present = (1u << ServiceNames.size()) - 1;
  if (Active().On) {
    for (const String& Name : Active().Faults.MissingServices)
      for (size_t I = 0; I < ServiceNames.size(); ++I)
        if (SameText(Name, ServiceNames[I])) Present &= ~(1u << I);
  }
  // With nothing missing, callers get the services object itself and no view stands in between.
  if (Present == (1u << ServiceNames.size()) - 1)
    return DelphiInterface<IBorlandIDEServices>(Services);
  // The 64 is two to the number of service names. A further service needs a name, a layer in
  // TViewBase at the same bit, and twice this length.
  return DelphiInterface<IBorlandIDEServices>(
      MakeView(Present, Services, std::make_integer_sequence<unsigned, 64>()));
}
