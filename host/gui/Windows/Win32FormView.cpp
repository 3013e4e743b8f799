#include "Win32FormView.h"

#include <algorithm>

#include "ControlPlacement.h"
#include "FormInput.h"
#include "FormMinimumSize.h"
#include "Vcl.ExtCtrls.h"
#include "Vcl.StdCtrls.h"
#include "Win32Graphics.h"
#include "WindowDriver.h"

namespace {

const wchar_t* const FormClass = L"VelmoranForm";
const wchar_t* const PanelClass = L"VelmoranPanel";
// Control identifiers stay clear of IDOK and IDCANCEL, which the dialog
// manager sends for Enter and Esc.
constexpr int FirstId = 100;

LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  if (Message == WM_NCCREATE) {
    auto* Create = FromWin32Integer<CREATESTRUCTW*>(L);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  auto* View = FromWin32Integer<TWin32FormView*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (!View) return DefWindowProcW(Window, Message, W, L);
  return View->Handle(Window, Message, W, L);
}

void RegisterClasses() {
  // The static's initialiser runs once however many views are made; registering the same class
  // name a second time would fail.
  static const bool Registered = [] {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    Class.lpfnWndProc = WindowProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    Class.lpszClassName = FormClass;
    RegisterClassExW(&Class);
    Class.lpszClassName = PanelClass;
    RegisterClassExW(&Class);
    return true;
  }();
  (void)Registered;
}

std::wstring Text(HWND Window) {
  // One character more than the length, for the terminating null that GetWindowTextW writes. For
  // "abc" the buffer holds 4, the call returns 3, and the resize drops the null again.
  std::wstring Result(static_cast<size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
  Result.resize(
      static_cast<size_t>(GetWindowTextW(Window, Result.data(), static_cast<int>(Result.size()))));
  return Result;
}

// A list box shows a scroll bar only for lines it cannot show whole, as the
// platform's own memo does with scroll bars "as needed": the longest line
// against the width, the lines against the height, each bar taking room from
// the other's side.
void ShowNeededScrollBars(HWND Box) {
  const std::wstring All = Text(Box);
  HDC DC = GetDC(Box);
  const HGDIOBJ Old =
      SelectObject(DC, FromWin32Integer<HGDIOBJ>(SendMessageW(Box, WM_GETFONT, 0, 0)));
  TEXTMETRICW Metrics{};
  GetTextMetricsW(DC, &Metrics);
  int Widest = 0;
  int Lines = 0;
  for (size_t Start = 0;; ++Lines) {
    const size_t End = All.find(L"\r\n", Start);
    const std::wstring Line = All.substr(Start, End == std::wstring::npos ? End : End - Start);
    SIZE Extent{};
    GetTextExtentPoint32W(DC, Line.c_str(), static_cast<int>(Line.size()), &Extent);
    Widest = std::max<int>(Widest, Extent.cx);
    if (End == std::wstring::npos) {
      ++Lines;
      break;
    }
    Start = End + 2;
  }
  SelectObject(DC, Old);
  ReleaseDC(Box, DC);
  // The client area as it would be without bars.
  const LONG Style = GetWindowLongW(Box, GWL_STYLE);
  RECT Client;
  GetClientRect(Box, &Client);
  const int Across = GetSystemMetrics(SM_CXVSCROLL), Down = GetSystemMetrics(SM_CYHSCROLL);
  const int Width = Client.right + ((Style & WS_VSCROLL) != 0 ? Across : 0);
  const int Height = Client.bottom + ((Style & WS_HSCROLL) != 0 ? Down : 0);
  const LRESULT Margins = SendMessageW(Box, EM_GETMARGINS, 0, 0);
  // The caret stands one pixel past the last character.
  const int Needed = Widest + LOWORD(Margins) + HIWORD(Margins) + 1;
  const int Tall = Lines * Metrics.tmHeight;
  bool Horizontal = Needed > Width, Vertical = Tall > Height;
  Horizontal = Horizontal || (Vertical && Needed > Width - Across);
  Vertical = Vertical || (Horizontal && Tall > Height - Down);
  if (Horizontal != ((Style & WS_HSCROLL) != 0)) ShowScrollBar(Box, SB_HORZ, Horizontal);
  if (Vertical != ((Style & WS_VSCROLL) != 0)) ShowScrollBar(Box, SB_VERT, Vertical);
}

// The model ends every line of a memo, the last one too; a box that showed
// that break would start an empty line below the entries, which typing turns
// into an entry. So the box shows the lines without the last break, and it
// comes back on the way to the model.
std::wstring MemoTextToBox(const String& Text) {
  std::wstring Result = Win32::Widen(Text);
  // Only one break goes: "a\r\nb\r\n" shows as "a\r\nb", while an empty last entry, "a\r\n\r\n",
  // still shows as "a\r\n".
  if (Result.size() >= 2 && Result.compare(Result.size() - 2, 2, L"\r\n") == 0)
    Result.resize(Result.size() - 2);
  return Result;
}

String MemoTextFromBox(const std::wstring& Text) {
  // An empty box means no lines at all, so it must not become a single empty line by gaining a
  // break.
  return Text.empty() ? String() : Win32::Narrow(Text) + "\r\n";
}

DWORD StyleOf(const TControl& Control) {
  DWORD Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (const auto* Win = dynamic_cast<const TWinControl*>(&Control); Win && Win->GetTabStop())
    Style |= WS_TABSTOP;
  if (dynamic_cast<const TLabel*>(&Control)) return Style | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
  if (dynamic_cast<const TEdit*>(&Control)) return Style | ES_LEFT | ES_AUTOHSCROLL;
  if (dynamic_cast<const TMemo*>(&Control))
    // One entry a line: a long entry wrapped would read as several, so lines
    // never wrap here and a scroll bar beneath reaches a long one; the bars
    // come and go with the lines (ShowNeededScrollBars).
    return Style | ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
  if (const auto* Button = dynamic_cast<const TButton*>(&Control))
    return Style | (Button->GetDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  return Style | WS_CLIPCHILDREN;
}

// Callers compare the result with PanelClass by address, not by text, so a panel must get that
// very constant back.
const wchar_t* ClassOf(const TControl& Control) {
  if (dynamic_cast<const TLabel*>(&Control)) return WC_STATICW;
  if (dynamic_cast<const TEdit*>(&Control) || dynamic_cast<const TMemo*>(&Control)) return WC_EDITW;
  if (dynamic_cast<const TButton*>(&Control)) return WC_BUTTONW;
  return PanelClass;
}

// The windowed children in tab order, then the others: the order of the
// child windows, which is the order the dialog manager tabs in.
std::vector<TControl*> ChildrenInTabOrder(const TWinControl& Parent) {
  std::vector<TControl*> Result(Parent.GetTabList().begin(), Parent.GetTabList().end());
  for (int I = 0; I < Parent.GetControlCount(); ++I) {
    TControl* C = Parent.GetControl(I);
    // Controls already placed by the tab list are skipped, so each child appears once and gets one
    // window.
    if (std::find(Result.begin(), Result.end(), C) == Result.end()) Result.push_back(C);
  }
  return Result;
}

int WindowDpi(HWND Window) {
  // The monitor's own where the system knows it (Windows 10), else the
  // desktop's.
  using TGetDpi = UINT(WINAPI*)(HWND);
  // Looked up at run time, because a direct import would keep the program from starting on a
  // system whose user32.dll lacks the function.
  static const auto GetDpi = reinterpret_cast<TGetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (GetDpi)
    if (const UINT Dpi = GetDpi(Window)) return static_cast<int>(Dpi);
  // Also reached when GetDpiForWindow returns 0. The result is positive in every case, which the
  // scaling needs since Unscaled divides by it.
  HDC DC = GetDC(Window);
  const int Dpi = DC ? GetDeviceCaps(DC, LOGPIXELSY) : 96;
  if (DC) ReleaseDC(Window, DC);
  return Dpi > 0 ? Dpi : 96;
}

}  // namespace

TWin32FormView::TWin32FormView(TCustomForm& AForm) : FForm(AForm) {
  RegisterClasses();
  DWORD Style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const bool Sizeable =
      FForm.GetBorderStyle() == bsSizeable || FForm.GetBorderStyle() == bsSizeToolWin;
  Style |= Sizeable ? WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX : DS_MODALFRAME;
  // What the window says while it is made is not the user's input.
  FUpdating = true;
  FWindow = CreateWindowExW(WS_EX_CONTROLPARENT | (Sizeable ? 0 : WS_EX_DLGMODALFRAME), FormClass,
                            Win32::Widen(FForm.GetCaption()).c_str(), Style, CW_USEDEFAULT,
                            CW_USEDEFAULT, FForm.GetWidth(), FForm.GetHeight(), nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!FWindow) {
    const DWORD Error = GetLastError();
    if (!HasDisplay())
      throw EInvalidOperation(
          "There is no display to make the dialog's window on (under Wine, DISPLAY must name "
          "an X server that answers).");
    throw EInvalidOperation("The dialog's window cannot be made. " + Win32::ErrorText(Error));
  }
  FDpi = WindowDpi(FWindow);
  Build(FForm, FWindow);
  ApplyFonts();
  if (FForm.GetIcon() && !FForm.GetIcon()->Empty())
    if (const TPixelImage* Icon = FForm.GetIcon()->GetImage()) {
      FIcon = MakeIcon(*Icon);
      if (FIcon) SendMessageW(FWindow, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon));
      if (FIcon) SendMessageW(FWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FIcon));
    }
  FUpdating = false;
  Refresh();
  // The boxes made with their lines in and their fonts set.
  for (const TEntry& E : FEntries)
    if (dynamic_cast<TMemo*>(E.Control)) ShowNeededScrollBars(E.Handle);
}

TWin32FormView::~TWin32FormView() {
  // No more input reaches the model from here on.
  FUpdating = true;
  // Destroying the windows sends them more messages. With the pointer cleared on the form and on
  // the panels, the windows that carry it, those go to DefWindowProcW and not into a view being
  // torn down.
  SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
  for (const TEntry& E : FEntries)
    if (ClassOf(*E.Control) == PanelClass) SetWindowLongPtrW(E.Handle, GWLP_USERDATA, 0);
  // This destroys the child windows too. The fonts, image lists and icon follow only afterwards,
  // because the windows use them until then.
  DestroyWindow(FWindow);
  for (HFONT Font : FFonts) DeleteObject(Font);
  for (HIMAGELIST List : FImageLists) ImageList_Destroy(List);
  if (FIcon) DestroySystemIcon(FIcon);
}

// Null for a control that has no window here; callers must check.
HWND TWin32FormView::HandleOf(const TControl* Control) const {
  if (Control == &FForm) return FWindow;
  for (const TEntry& E : FEntries)
    if (E.Control == Control) return E.Handle;
  return nullptr;
}

// Null for a null handle or a window that is not the view's, so the result of GetFocus can be
// passed in directly.
TControl* TWin32FormView::ControlOf(HWND Handle) const {
  if (Handle == FWindow) return &FForm;
  for (const TEntry& E : FEntries)
    if (E.Handle == Handle) return E.Control;
  return nullptr;
}

// Makes the windows depth first. An entry is added before its children are built, so identifiers
// run on through the nesting: a panel holding two boxes and followed by a button gives 100 for the
// panel, 101 and 102 for the boxes and 103 for the button.
void TWin32FormView::Build(TWinControl& Parent, HWND ParentHandle) {
  HWND Previous = nullptr;
  for (TControl* Control : ChildrenInTabOrder(Parent)) {
    const int Id = FirstId + static_cast<int>(FEntries.size());
    HWND Handle = MakeControl(*Control, ParentHandle, Id);
    // A control whose window cannot be made is left out together with its children; the rest of
    // the form is still built.
    if (!Handle) continue;
    // Child windows in tab order: the dialog manager tabs along them.
    SetWindowPos(Handle, Previous ? Previous : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Previous = Handle;
    FEntries.push_back({Control, Handle});
    if (auto* Win = dynamic_cast<TWinControl*>(Control); Win && ClassOf(*Control) == PanelClass)
      Build(*Win, Handle);
  }
}

HWND TWin32FormView::MakeControl(TControl& Control, HWND ParentHandle, int Id) {
  const wchar_t* Class = ClassOf(Control);
  const bool Box = dynamic_cast<TEdit*>(&Control) || dynamic_cast<TMemo*>(&Control);
  const DWORD ExStyle = Box ? WS_EX_CLIENTEDGE : Class == PanelClass ? WS_EX_CONTROLPARENT : 0;
  HWND Handle = CreateWindowExW(ExStyle, Class, L"", StyleOf(Control), 0, 0, 0, 0, ParentHandle,
                                FromWin32Integer<HMENU>(static_cast<INT_PTR>(Id)),
                                GetModuleHandleW(nullptr), Class == PanelClass ? this : nullptr);
  if (!Handle) return nullptr;
  if (auto* Edit = dynamic_cast<TEdit*>(&Control)) {
    // The hint shows while the box is empty, focused or not.
    const std::wstring Hint = Win32::Widen(Edit->GetTextHint());
    SendMessageW(Handle, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(Hint.c_str()));
  } else if (auto* Button = dynamic_cast<TButton*>(&Control)) {
    if (HIMAGELIST List = MakeButtonImageList(*Button)) {
      FImageLists.push_back(List);
      const TImageMargins& M = Button->GetImageMargins();
      BUTTON_IMAGELIST Images{List,
                              {Scaled(M.Left, FDpi), Scaled(M.Top, FDpi), Scaled(M.Right, FDpi),
                               Scaled(M.Bottom, FDpi)},
                              BUTTON_IMAGELIST_ALIGN_LEFT};
      SendMessageW(Handle, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&Images));
    }
  }
  return Handle;
}

// Makes one font per window, even where two controls have equal settings, so the whole set can be
// thrown away and made anew when the resolution changes.
void TWin32FormView::ApplyFonts() {
  for (HFONT Font : FFonts) DeleteObject(Font);
  FFonts.clear();
  auto Apply = [&](HWND Handle, const TFont& Font) {
    HFONT F = MakeFont(Font, FDpi);
    FFonts.push_back(F);
    SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(F), FALSE);
  };
  Apply(FWindow, *FForm.GetFont());
  for (const TEntry& E : FEntries) Apply(E.Handle, *E.Control->GetFont());
}

RECT TWin32FormView::Bounds(const TControl& C) const {
  const TControlBounds Placed = ControlBounds(C);
  const int Left = Scaled(Placed.Left, FDpi), Top = Scaled(Placed.Top, FDpi);
  return {Left, Top, Left + Scaled(Placed.Width, FDpi), Top + Scaled(Placed.Height, FDpi)};
}

void TWin32FormView::Refresh() {
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  const std::wstring Caption = Win32::Widen(FForm.GetCaption());
  if (Text(FWindow) != Caption) SetWindowTextW(FWindow, Caption.c_str());
  RECT Client;
  GetClientRect(FWindow, &Client);
  if (Unscaled(Client.right, FDpi) != FForm.GetClientWidth() ||
      Unscaled(Client.bottom, FDpi) != FForm.GetClientHeight()) {
    RECT Frame{0, 0, Scaled(FForm.GetClientWidth(), FDpi), Scaled(FForm.GetClientHeight(), FDpi)};
    AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongW(FWindow, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(FWindow, GWL_EXSTYLE)));
    SetWindowPos(FWindow, nullptr, 0, 0, Frame.right - Frame.left, Frame.bottom - Frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (const TEntry& E : FEntries) {
    TControl* C = E.Control;
    const RECT R = Bounds(*C);
    RECT Now;
    GetWindowRect(E.Handle, &Now);
    MapWindowPoints(nullptr, GetParent(E.Handle), reinterpret_cast<POINT*>(&Now), 2);
    const bool Moved = !EqualRect(&Now, &R);
    if (Moved)
      SetWindowPos(E.Handle, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    const bool Visible = (GetWindowLongW(E.Handle, GWL_STYLE) & WS_VISIBLE) != 0;
    if (Visible != C->GetVisible()) ShowWindow(E.Handle, C->GetVisible() ? SW_SHOWNA : SW_HIDE);
    if ((IsWindowEnabled(E.Handle) != 0) != C->GetEnabled())
      EnableWindow(E.Handle, C->GetEnabled());
    std::wstring Want;
    if (dynamic_cast<TMemo*>(C))
      Want = MemoTextToBox(C->GetText());
    else if (ClassOf(*C) != PanelClass)
      Want = Win32::Widen(C->GetText());
    const bool Changed = ClassOf(*C) != PanelClass && Text(E.Handle) != Want;
    if (Changed) SetWindowTextW(E.Handle, Want.c_str());
    if (dynamic_cast<TMemo*>(C) && (Changed || Moved)) ShowNeededScrollBars(E.Handle);
    if (ClassOf(*C) == PanelClass) InvalidateRect(E.Handle, nullptr, TRUE);
  }
  FUpdating = WasUpdating;
}

void TWin32FormView::Show() {
  if (CentresOnScreen(FForm.GetPosition())) {
    RECT Work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
    RECT Frame;
    GetWindowRect(FWindow, &Frame);
    const int W = Frame.right - Frame.left, H = Frame.bottom - Frame.top;
    SetWindowPos(FWindow, nullptr, Work.left + (Work.right - Work.left - W) / 2,
                 Work.top + (Work.bottom - Work.top - H) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(FWindow, SW_SHOW);
  SetForegroundWindow(FWindow);
  UpdateWindow(FWindow);
  FocusFromModel();
}

// Carries the focus from the model to the windows; SyncFocus is the opposite way. Nothing happens
// when the form has no active control or that control has no window.
void TWin32FormView::FocusFromModel() {
  TWinControl* Active = FForm.GetActiveControl();
  HWND Handle = Active ? HandleOf(Active) : nullptr;
  if (!Handle) return;
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  if (GetFocus() != Handle) SetFocus(Handle);
  // Asked again, since SetFocus can be refused. Recording the actual holder makes the next
  // SyncFocus see no change.
  FLastFocus = GetFocus();
  MarkDefault(FLastFocus);
  FUpdating = WasUpdating;
}

// FLastFocus limits this to real changes, so it can be called after every message at little cost.
void TWin32FormView::SyncFocus() {
  HWND Focus = GetFocus();
  if (FUpdating || Focus == FLastFocus) return;
  FLastFocus = Focus;
  MarkDefault(Focus);
  auto* Control = dynamic_cast<TWinControl*>(ControlOf(Focus));
  // FLastFocus and the default button are already up to date here; the model is told only of a
  // control that can take the focus and does not have it yet.
  if (!Control || Control == &FForm || Control->Focused() || !Control->CanFocus()) return;
  Input([&] { Control->SetFocus(); });
}

// As in the platform's dialogs: a focused push button is the default one
// while it has the focus; elsewhere the form's default button is.
void TWin32FormView::MarkDefault(HWND Focus) {
  auto* Focused = dynamic_cast<TButton*>(ControlOf(Focus));
  for (const TEntry& E : FEntries) {
    auto* Button = dynamic_cast<TButton*>(E.Control);
    if (!Button) continue;
    const bool Default = Focused ? Button == Focused : Button->GetDefault();
    const LONG Style = GetWindowLongW(E.Handle, GWL_STYLE);
    // The low four bits of a button's style hold its type. Comparing first avoids a redraw of
    // buttons that do not change.
    const bool Was = (Style & 0x0F) == BS_DEFPUSHBUTTON;
    if (Was != Default)
      SendMessageW(E.Handle, BM_SETSTYLE, Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

bool TWin32FormView::DialogMessage(MSG& Msg) {
  const bool Taken = IsDialogMessageW(FWindow, &Msg) != 0;
  // The dialog manager can move the focus by itself, without a call to this class, so the focus is
  // checked after each message, taken or not.
  SyncFocus();
  return Taken;
}

void TWin32FormView::NextTabItem(bool Backward) {
  HWND Next = GetNextDlgTabItem(FWindow, GetFocus(), Backward);
  if (!Next) return;
  SetFocus(Next);
  // As a dialog does: the text of a box tabbed into is selected.
  if (SendMessageW(Next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageW(Next, EM_SETSEL, 0, -1);
  SyncFocus();
}

void TWin32FormView::Command(HWND From, int Code, int Id) {
  if (FUpdating) return;
  // The dialog manager's Enter and Esc; the controls' own identifiers differ.
  if (Id == IDOK || Id == IDCANCEL) {
    Input([&] { FForm.PressKey(Id == IDOK ? vkReturn : vkEscape); });
    return;
  }
  TControl* Control = ControlOf(From);
  if (!Control) return;
  if (Code == EN_CHANGE) {
    if (auto* Memo = dynamic_cast<TMemo*>(Control)) {
      Input([&] { Memo->SetText(MemoTextFromBox(Text(From))); });
      ShowNeededScrollBars(From);
    } else if (auto* Edit = dynamic_cast<TEdit*>(Control))
      Input([&] { Edit->SetText(Win32::Narrow(Text(From))); });
  } else if (Code == BN_CLICKED) {
    if (auto* Button = dynamic_cast<TButton*>(Control))
      Input([&] {
        // A click focuses the button first, as on the platform.
        if (Button->CanFocus() && !Button->Focused()) Button->SetFocus();
        Button->Click();
      });
  }
}

void TWin32FormView::Resized(int Width, int Height) {
  if (FUpdating || IsIconic(FWindow)) return;
  const int W = Unscaled(Width, FDpi), H = Unscaled(Height, FDpi);
  // Several pixel sizes can share one model size: at 144 per inch both 301 and 302 pixels are 201.
  // Such a step changes nothing in the model.
  if (W == FForm.GetClientWidth() && H == FForm.GetClientHeight()) return;
  // Both sizes are set within one Input. A refresh between them would find the old height in the
  // model and snap the window back to it.
  Input([&] {
    FForm.SetClientWidth(W);
    FForm.SetClientHeight(H);
  });
}

void TWin32FormView::MinimumTrackSize(MINMAXINFO& Info) {
  // Sizes the view sets itself are not limited, so Refresh can follow the model to any size.
  if (FUpdating) return;
  if (FForm.GetBorderStyle() != bsSizeable && FForm.GetBorderStyle() != bsSizeToolWin) return;
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  const TClientSize Least = MinimumClientSize(FForm);
  FUpdating = WasUpdating;
  // The system wants the limit for the outer window, so the frame is added to the scaled client
  // size: 200 by 100 at 144 per inch is 300 by 150 plus the frame.
  RECT Frame{0, 0, Scaled(Least.Width, FDpi), Scaled(Least.Height, FDpi)};
  AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongW(FWindow, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(FWindow, GWL_EXSTYLE)));
  Info.ptMinTrackSize = {Frame.right - Frame.left, Frame.bottom - Frame.top};
}

// Moved to a monitor of another resolution: the same form at the new scale,
// in the frame the system suggests; the model's sizes stay as they are.
void TWin32FormView::DpiChanged(int Dpi, const RECT& Suggested) {
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  // Set before the fonts and the Refresh, which both scale by it. The move runs with FUpdating
  // set, or its WM_SIZE would change the model's client size.
  FDpi = Dpi > 0 ? Dpi : 96;
  ApplyFonts();
  SetWindowPos(FWindow, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
               Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  FUpdating = WasUpdating;
  Refresh();
}

void TWin32FormView::Paint(HWND Window, HDC DC) {
  const auto* Control = dynamic_cast<const TWinControl*>(ControlOf(Window));
  if (!Control) return;
  RECT R;
  GetClientRect(Window, &R);
  HBRUSH Face = CreateSolidBrush(ColorRefOf(Control->GetColor()));
  FillRect(DC, &R, Face);
  DeleteObject(Face);
  if (Control == &FForm) return;
  DrawBevel(DC, R, *Control);
  const auto* Panel = dynamic_cast<const TPanel*>(Control);
  if (Panel && Panel->GetShowCaption() && !Panel->GetCaption().empty()) {
    const std::wstring Caption = Win32::Widen(Panel->GetCaption());
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, ColorRefOf(Panel->GetFont()->GetColor()));
    HGDIOBJ Old =
        SelectObject(DC, FromWin32Integer<HGDIOBJ>(SendMessageW(Window, WM_GETFONT, 0, 0)));
    DrawTextW(DC, Caption.c_str(), -1, &R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(DC, Old);
  }
}

LRESULT TWin32FormView::Handle(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  switch (Message) {
    case WM_COMMAND:
      Command(FromWin32Integer<HWND>(L), HIWORD(W), LOWORD(W));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT PS;
      HDC DC = BeginPaint(Window, &PS);
      Paint(Window, DC);
      EndPaint(Window, &PS);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(Window, FromWin32Integer<HDC>(W));
      return 0;
    case WM_CTLCOLORSTATIC: {
      // A label in its font's colour on its parent's face.
      HDC DC = FromWin32Integer<HDC>(W);
      const TControl* Label = ControlOf(FromWin32Integer<HWND>(L));
      const TControl* Parent = ControlOf(Window);
      if (!Label || !Parent) break;
      SetTextColor(DC, ColorRefOf(Label->GetFont()->GetColor()));
      SetBkColor(DC, ColorRefOf(Parent->GetColor()));
      SetDCBrushColor(DC, ColorRefOf(Parent->GetColor()));
      return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_NEXTDLGCTL:
      // A multi-line box hands Tab on to its parent, as in a dialog.
      if (!L) NextTabItem(W != 0);
      return 0;
    default:
      break;
  }
  if (Window != FWindow) {
    // And Esc, as a close; for the form that is Esc's Cancel.
    if (Message == WM_CLOSE) {
      Input([&] { FForm.PressKey(vkEscape); });
      return 0;
    }
    return DefWindowProcW(Window, Message, W, L);
  }
  return HandleForm(Message, W, L);
}

LRESULT TWin32FormView::HandleForm(UINT Message, WPARAM W, LPARAM L) {
  switch (Message) {
    case WM_SIZE:
      if (W != SIZE_MINIMIZED) Resized(LOWORD(L), HIWORD(L));
      return 0;
    case WM_GETMINMAXINFO:
      MinimumTrackSize(*FromWin32Integer<MINMAXINFO*>(L));
      return 0;
    case WM_CLOSE:
      // A modal form decides itself when it goes: the close box only asks.
      Input([&] { FForm.Close(); });
      return 0;
    case DM_GETDEFID:
      // None, so that Enter reaches the form as IDOK and the model picks the button.
      return 0;
    case WM_DPICHANGED:
      DpiChanged(HIWORD(W), *FromWin32Integer<const RECT*>(L));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(W) != WA_INACTIVE) FocusFromModel();
      return 0;
    default:
      return DefWindowProcW(FWindow, Message, W, L);
  }
}

// The one way by which user input reaches the model. The refresh runs whether or not the call
// succeeded, so a box whose text the model changed or refused shows the model's state again.
// OnModalResult comes last, when the windows are already up to date.
void TWin32FormView::Input(const std::function<void()>& Call) {
  const bool Done = ApplyFormInput(FForm, FError, Call);
  Refresh();
  if (Done && OnModalResult) OnModalResult();
}
