// The dialog's window as the form lays it out: one native control a model
// control, at the align engine's bounds, before and after the user resizes
// the window, and no smaller than keeps every control whole.
#include <gtest/gtest.h>

#include "FormMinimumSize.h"
#include "Win32TestSupport.h"

namespace {

struct TPlace {
  const char* Name;
  const wchar_t* Class;
  RECT Bounds;  // left, top, right, bottom in the parent's client area
};

// The form's table, 96 pixels per inch. Inside a panel the client area
// starts past its etched bevel, 2 pixels on each edge it is drawn on.
RECT At(int Left, int Top, int Width, int Height, int Inset = 0) {
  return {Left + Inset, Top + Inset, Left + Inset + Width, Top + Inset + Height};
}

const TPlace Shipped[] = {
    {"pnlTop", L"VelmoranPanel", At(0, 0, 538, 41)},
    {"lblDefaultPath", L"Static", At(3, 13, 64, 13, 2)},
    {"edtDefaultPath", L"Edit", At(73, 10, 458, 21, 2)},
    {"pnlBottom", L"VelmoranPanel", At(0, 421, 538, 41)},
    {"btnCancel", L"Button", At(429, 4, 102, 28, 2)},
    {"btnOK", L"Button", At(325, 4, 98, 28, 2)},
    {"pnlRequired", L"VelmoranPanel", At(0, 41, 538, 177)},
    {"lblRequired", L"Static", At(3, 3, 528, 13, 2)},
    {"memRequired", L"Edit", At(3, 22, 528, 150, 2)},
    {"pnlForbidden", L"VelmoranPanel", At(0, 218, 538, 203)},
    {"lblForbidden", L"Static", At(3, 3, 528, 13, 2)},
    {"memForbidden", L"Edit", At(3, 22, 528, 176, 2)},
};

// 162 wider and 98 taller: the path box and the lists widen, the buttons keep
// to the right edge, only the forbidden list grows in height.
const TPlace Resized[] = {
    {"pnlTop", L"VelmoranPanel", At(0, 0, 700, 41)},
    {"edtDefaultPath", L"Edit", At(73, 10, 620, 21, 2)},
    {"pnlBottom", L"VelmoranPanel", At(0, 519, 700, 41)},
    {"btnCancel", L"Button", At(591, 4, 102, 28, 2)},
    {"btnOK", L"Button", At(487, 4, 98, 28, 2)},
    {"memRequired", L"Edit", At(3, 22, 690, 150, 2)},
    {"pnlForbidden", L"VelmoranPanel", At(0, 218, 700, 301)},
    {"memForbidden", L"Edit", At(3, 22, 690, 274, 2)},
};

void ExpectPlaces(TWin32FormView& View, const TPlace* Places, size_t Count) {
  for (size_t I = 0; I < Count; ++I) {
    const TPlace& P = Places[I];
    SCOPED_TRACE(P.Name);
    HWND Window = View.HandleOf(static_cast<TControl*>(View.Form().FindComponent(P.Name)));
    ASSERT_NE(Window, nullptr);
    wchar_t Class[32] = L"";
    GetClassNameW(Window, Class, 32);
    EXPECT_EQ(lstrcmpiW(Class, P.Class), 0);
    EXPECT_EQ(Describe(InParent(Window)), Describe(P.Bounds));
  }
}

SIZE ClientSize(HWND Window) {
  RECT R;
  GetClientRect(Window, &R);
  return {R.right, R.bottom};
}

class Win32Layout : public ::testing::Test {
 protected:
  std::unique_ptr<TFormPackageVelmoran> Form = std::make_unique<TFormPackageVelmoran>(nullptr);
};

TEST_F(Win32Layout, EveryControlIsANativeControlWhereTheFormPutsIt) {
  ShowAndAct(*Form, [&](TWin32FormView& View) {
    ASSERT_EQ(View.Dpi(), 96);
    const SIZE Client = ClientSize(View.Window());
    EXPECT_EQ(Client.cx, 538);
    EXPECT_EQ(Client.cy, 462);
    ExpectPlaces(View, Shipped, std::size(Shipped));
    // The default button is the system's default push button.
    EXPECT_EQ(GetWindowLongW(View.HandleOf(Form->btnOK), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(View.HandleOf(Form->btnCancel), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    // The lists never wrap, and show no scroll bar while their lines fit.
    const LONG Memo = GetWindowLongW(View.HandleOf(Form->memRequired), GWL_STYLE);
    EXPECT_TRUE(Memo & ES_MULTILINE);
    EXPECT_FALSE(Memo & WS_VSCROLL);
    EXPECT_FALSE(Memo & WS_HSCROLL);
    EXPECT_TRUE(Memo & ES_AUTOHSCROLL);
    wchar_t Hint[32] = L"";
    SendMessageW(View.HandleOf(Form->edtDefaultPath), EM_GETCUEBANNER,
                 reinterpret_cast<WPARAM>(Hint), 32);
    EXPECT_STREQ(Hint, L"$(PROJECTDIR)");
  });
}

TEST_F(Win32Layout, ResizingTheWindowLaysTheFormOutAgain) {
  ShowAndAct(*Form, [&](TWin32FormView& View) {
    RECT Frame{0, 0, 700, 560};
    AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongW(View.Window(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(View.Window(), GWL_EXSTYLE)));
    SetWindowPos(View.Window(), nullptr, 0, 0, Frame.right - Frame.left, Frame.bottom - Frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump(View);
    EXPECT_EQ(Form->GetClientWidth(), 700);
    EXPECT_EQ(Form->GetClientHeight(), 560);
    ExpectPlaces(View, Resized, std::size(Resized));
  });
}

TEST_F(Win32Layout, TheWindowTracksNoSmallerThanKeepsEveryControlWhole) {
  ShowAndAct(*Form, [&](TWin32FormView& View) {
    MINMAXINFO Info{};
    SendMessageW(View.Window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
    const TClientSize Least = MinimumClientSize(*Form);
    RECT Frame{0, 0, Least.Width, Least.Height};
    AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongW(View.Window(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(View.Window(), GWL_EXSTYLE)));
    EXPECT_EQ(Info.ptMinTrackSize.x, Frame.right - Frame.left);
    EXPECT_EQ(Info.ptMinTrackSize.y, Frame.bottom - Frame.top);
    // Asking did not change the layout.
    EXPECT_EQ(Form->GetClientWidth(), 538);
    ExpectPlaces(View, Shipped, std::size(Shipped));
    // The least size keeps the buttons apart and inside their panel.
    EXPECT_GT(Least.Width, 102 + 98 + 6);
    EXPECT_LT(Least.Width, 538);
  });
}

}  // namespace
