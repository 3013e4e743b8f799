/*
 * Takes a form from its resource text to its modal result. ReadFormText builds the controls and
 * then runs OnCreate; handler names are looked up in FMethods, so RegisterMethod has to be called
 * before the text is read. ShowModal shows the form and hands it to the installed driver, which
 * works it through calls such as PressKey, TypeText and Close. FActiveControl ties these together:
 * keys and text go to it, Tab moves it, and ControlRemoved clears it.
 */
#include "Vcl.Forms.h"

#include <algorithm>

#include "System.Classes.DfmReader.h"
#include "System.SysUtils.Strings.h"

namespace {
TModalDriver* GModalDriver = nullptr;

// Every windowed descendant in keyboard order: a control, then what it holds.
void CollectTabOrder(const TWinControl* Parent, std::vector<TWinControl*>& List) {
  // Depth first: if the tab list is A, B and A holds A1, the result is A, A1, B. Hidden and
  // disabled controls are listed too; TabStops filters them out.
  for (TWinControl* Child : Parent->GetTabList()) {
    List.push_back(Child);
    CollectTabOrder(Child, List);
  }
}

// A control counts as containing itself. ControlRemoved relies on this when the focused control
// itself leaves, and SetActiveControl has to rule out the form separately.
bool Contains(const TControl* Outer, const TControl* Inner) {
  for (const TControl* C = Inner; C; C = C->GetParent())
    if (C == Outer) return true;
  return false;
}

// Undoes a show on every exit of ShowModal.
class TModalState {
 public:
  explicit TModalState(bool& AModal) : FModal(AModal) { FModal = true; }
  ~TModalState() { FModal = false; }
  TModalState(const TModalState&) = delete;
  TModalState& operator=(const TModalState&) = delete;

 private:
  bool& FModal;
};
}  // namespace

TModalDriver::~TModalDriver() = default;
TModalDriverFunc::~TModalDriverFunc() = default;

void SetModalDriver(TModalDriver* ADriver) { GModalDriver = ADriver; }
TModalDriver* GetModalDriver() { return GModalDriver; }

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FIcon(std::make_unique<TIcon>()) {
  // Controls start visible, but ShowModal refuses a visible form.
  SetVisible(false);
  SetColor(clBtnFace);
}

TCustomForm::~TCustomForm() {
  // This body runs before the base destructor frees the child controls, so the focus pointer is
  // dropped first.
  FActiveControl = nullptr;
  FIcon.reset();
}

TForm::~TForm() = default;

TRect TCustomForm::GetNonClientInsets() const {
  switch (FBorderStyle) {
    case bsNone:
      return {0, 0, 0, 0};
    case bsSizeable:
    case bsSizeToolWin:
      return {8, 8 + 23, 8, 8};
    default:
      return {3, 3 + 23, 3, 3};
  }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  // The client size has to be read while the old frame still applies. Going from bsSizeable to
  // bsDialog with a 400 x 300 client area, the outer size shrinks from 416 x 339 to 406 x 329.
  const int Width = GetClientWidth();
  const int Height = GetClientHeight();
  FBorderStyle = Value;
  SetClientWidth(Width);
  SetClientHeight(Height);
}

void TCustomForm::RegisterMethod(const String& Name, TNotifyEvent Method) {
  // The upper-cased key makes lookup ignore case; registering a name again replaces its handler.
  FMethods[UpperCase(Name)] = std::move(Method);
}

void TCustomForm::InitInheritedComponent(HINSTANCE AModule, const String& AClassName) {
  const String ResourceName = UpperCase(AClassName);
  std::vector<uint8_t> Data;
  if (!FindResourceData(AModule, RT_RCDATA, ResourceName, Data))
    throw EResNotFound("Resource " + ResourceName + " not found");
  String Text(Data.begin(), Data.end());
  // Drops a UTF-8 byte order mark so that the parser starts at the first real character.
  if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);
  ReadFormText(Text, ResourceName, AClassName);
}

void TCustomForm::ReadFormText(const String& Text, const String& SourceName,
                               const String& AClassName) {
  // Kept beyond the read because MissingField names the resource in its message.
  FResourceName = SourceName;
  std::unique_ptr<TDfmObject> Tree = ParseDfm(Text, SourceName);
  // An unregistered handler name gives the reader an empty event.
  TReader Reader(this, SourceName, [this](const String& Name) {
    auto It = FMethods.find(UpperCase(Name));
    return It == FMethods.end() ? TNotifyEvent() : It->second;
  });
  Reader.ReadRoot(*Tree, AClassName);
  // Runs after the whole tree is read, so the handler can use the form's components, and OnCreate
  // may itself have been set by the resource.
  if (OnCreate) OnCreate(this);
}

void TCustomForm::MissingField(const String& Name) const {
  throw EReadError(FResourceName + ": the form resource has no component " + Name +
                   " of the expected class");
}

bool TCustomForm::ReadProperty(TReader& Reader, const String& Name, const TDfmValue& Value) {
  if (SameText(Name, "ClientWidth")) {
    SetClientWidth(Reader.ReadExtent(Value));
  } else if (SameText(Name, "ClientHeight")) {
    SetClientHeight(Reader.ReadExtent(Value));
  } else if (SameText(Name, "BorderStyle")) {
    // Since SetBorderStyle keeps the client size, this property may come before or after
    // ClientWidth and ClientHeight.
    SetBorderStyle(Reader.ReadEnum<TFormBorderStyle>(Value, {{"bsNone", bsNone},
                                                             {"bsSingle", bsSingle},
                                                             {"bsSizeable", bsSizeable},
                                                             {"bsDialog", bsDialog},
                                                             {"bsToolWindow", bsToolWindow},
                                                             {"bsSizeToolWin", bsSizeToolWin}}));
  } else if (SameText(Name, "Position")) {
    SetPosition(Reader.ReadEnum<TPosition>(Value, {{"poDesigned", poDesigned},
                                                   {"poDefault", poDefault},
                                                   {"poDefaultPosOnly", poDefaultPosOnly},
                                                   {"poDefaultSizeOnly", poDefaultSizeOnly},
                                                   {"poScreenCenter", poScreenCenter},
                                                   {"poDesktopCenter", poDesktopCenter},
                                                   {"poMainFormCenter", poMainFormCenter},
                                                   {"poOwnerFormCenter", poOwnerFormCenter}}));
  } else if (SameText(Name, "PixelsPerInch")) {
    FPixelsPerInch = Reader.ReadInteger(Value);
  } else if (SameText(Name, "TextHeight")) {
    FTextHeight = Reader.ReadInteger(Value);
  } else if (SameText(Name, "OldCreateOrder")) {
    Reader.ReadBoolean(Value);  // OnCreate always runs once the form is read
  } else if (SameText(Name, "OnCreate")) {
    OnCreate = Reader.ReadMethod(Value);
  } else if (SameText(Name, "OnShow")) {
    OnShow = Reader.ReadMethod(Value);
  } else if (SameText(Name, "OnHide")) {
    OnHide = Reader.ReadMethod(Value);
  } else {
    return TWinControl::ReadProperty(Reader, Name, Value);
  }
  return true;
}

std::vector<TWinControl*> TCustomForm::TabStops() const {
  // Built afresh on each call, so a control hidden or disabled since the last Tab is left out.
  std::vector<TWinControl*> All;
  CollectTabOrder(this, All);
  std::vector<TWinControl*> Stops;
  for (TWinControl* C : All)
    if (C->GetTabStop() && C->CanFocus()) Stops.push_back(C);
  return Stops;
}

TWinControl* TCustomForm::FindNextControl(TWinControl* Current, bool GoForward) const {
  const std::vector<TWinControl*> Stops = TabStops();
  if (Stops.empty()) return nullptr;
  auto It = std::find(Stops.begin(), Stops.end(), Current);
  // Current may be nullptr or a control that is no tab stop; the search then starts at the first
  // or last stop.
  if (It == Stops.end()) return GoForward ? Stops.front() : Stops.back();
  size_t Index = static_cast<size_t>(It - Stops.begin());
  // With three stops, forward from 2 gives 3 % 3 = 0 and back from 0 gives (0 + 2) % 3 = 2. Adding
  // the size before subtracting keeps the unsigned index from wrapping below zero.
  Index = GoForward ? (Index + 1) % Stops.size() : (Index + Stops.size() - 1) % Stops.size();
  return Stops[Index];
}

void TCustomForm::SelectNext(bool GoForward) {
  // Without a tab stop the focus stays where it is.
  if (TWinControl* Next = FindNextControl(FActiveControl, GoForward)) SetActiveControl(Next);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control && (Control == this || !Contains(this, Control)))
    throw EInvalidOperation("Invalid ActiveControl value: " + Control->GetName() +
                            " is not a control of " + GetName());
  // Skipped while the form is hidden, so the focus can be chosen ahead of showing; Show replaces
  // the choice if it cannot take the focus by then.
  if (Control && GetVisible() && !Control->CanFocus())
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
}

void TCustomForm::ControlRemoved(TControl* AControl) {
  // Also covers the removal of a container that holds the focused control at some depth.
  if (FActiveControl && Contains(AControl, FActiveControl)) FActiveControl = nullptr;
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::Show() {
  SetVisible(true);
  DoShow();
  // Checked after OnShow, because the handler may set the active control or disable it. The result
  // is nullptr when there is no tab stop.
  if (!FActiveControl || !FActiveControl->CanFocus())
    FActiveControl = FindNextControl(nullptr, true);
}

void TCustomForm::Hide() {
  // Keeps OnHide from running again when ShowModal hides a form that a handler has already hidden.
  if (!GetVisible()) return;
  SetVisible(false);
  if (OnHide) OnHide(this);
}

int TCustomForm::ShowModal() {
  // FModal is tested as well because a form hidden during its modal run is still inside ShowModal.
  if (GetVisible() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
  TModalDriver* Driver = GetModalDriver();
  if (!Driver)
    throw EInvalidOperation("Cannot show " + (GetText().empty() ? GetName() : GetText()) +
                            " modally: no user interface is attached");
  // Lives until the function returns, so IsModal is still true while OnHide runs.
  TModalState Modal(FModal);
  try {
    Show();
    FModalResult = mrNone;  // whatever OnShow left there does not close the form
    Driver->Run(*this);
  } catch (...) {
    // Hides without going through Hide, so OnHide does not run when the driver or a handler
    // throws.
    SetVisible(false);
    throw;
  }
  if (FModalResult == mrNone) FModalResult = mrCancel;
  Hide();
  // Read after Hide, so a modal result set in OnHide is the one returned.
  return FModalResult;
}

void TCustomForm::Close() {
  if (FModal) {
    // Only records the result; the form stays visible until the driver returns and ShowModal hides
    // it.
    FModalResult = mrCancel;
    return;
  }
  Hide();
}

void TCustomForm::PressKey(WORD Key) {
  TWinControl* Active = FActiveControl;
  // Tab is taken before the focused control is asked, so even a control that wants returns does
  // not receive it.
  if (Key == vkTab) {
    SelectNext(true);
    return;
  }
  // Applies to Enter alone; Esc in such a control still goes on to the dialog keys.
  if (Key == vkReturn && Active && Active->WantsReturns()) {
    Active->KeyPress(Key);
    return;
  }
  if (Key == vkReturn || Key == vkEscape) {
    if (Active && Active->DialogKey(Key, true)) return;
    std::vector<TWinControl*> All;
    CollectTabOrder(this, All);
    // The first control to accept the key ends the search. The active one is skipped because it
    // has just declined it.
    for (TWinControl* C : All)
      if (C != Active && C->DialogKey(Key, false)) return;
    // An Enter or Esc that no control accepts is dropped and does not reach KeyPress.
    return;
  }
  if (Active) Active->KeyPress(Key);
}

void TCustomForm::TypeText(const String& S) {
  // Text typed while nothing has the focus is dropped.
  if (FActiveControl) FActiveControl->TypeText(S);
}
