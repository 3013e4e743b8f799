// The window's picture: each window asked to draw itself into one bitmap,
// parents before children and siblings from the bottom of the order up, as
// the screen composes them. That needs no screen: a hidden window draws the
// same. The client areas are the controls' own drawing (WM_PRINTCLIENT); the
// frames round them, which the system draws outside the client area (a box's
// sunken edge, its scroll bars), are drawn here in the system's colours and
// metrics, as the system's classic look draws them.
#include <algorithm>
#include <string>

#include "Win32FormView.h"
#include "Win32Graphics.h"

namespace {

// A window's rectangle in the top window's client coordinates.
RECT InTop(HWND Top, RECT R) {
  MapWindowPoints(nullptr, Top, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

void DrawArrow(HDC DC, RECT R, UINT Kind) { DrawFrameControl(DC, &R, DFC_SCROLL, Kind); }

// One scroll bar in R: the arrows at its ends, the track between, the thumb
// where the scroll position puts it.
void DrawScrollBar(HDC DC, HWND Window, RECT R, bool Vertical) {
  const int Arrow = Vertical
                        ? std::min<int>(GetSystemMetrics(SM_CYVSCROLL), (R.bottom - R.top) / 2)
                        : std::min<int>(GetSystemMetrics(SM_CXHSCROLL), (R.right - R.left) / 2);
  RECT First = R, Last = R, Track = R;
  if (Vertical) {
    First.bottom = R.top + Arrow;
    Last.top = R.bottom - Arrow;
    Track.top = First.bottom;
    Track.bottom = Last.top;
  } else {
    First.right = R.left + Arrow;
    Last.left = R.right - Arrow;
    Track.left = First.right;
    Track.right = Last.left;
  }
  SCROLLINFO Info{};
  Info.cbSize = sizeof(Info);
  Info.fMask = SIF_ALL;
  const bool Known = GetScrollInfo(Window, Vertical ? SB_VERT : SB_HORZ, &Info) != 0;
  const bool Active =
      Known && Info.nMax > Info.nMin && Info.nPage <= static_cast<UINT>(Info.nMax - Info.nMin);
  const UINT Off = Active ? 0 : DFCS_INACTIVE;
  DrawArrow(DC, First, (Vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | Off);
  DrawArrow(DC, Last, (Vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | Off);
  FillRect(DC, &Track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (!Active) return;
  const int Length = Vertical ? Track.bottom - Track.top : Track.right - Track.left;
  const int Range = Info.nMax - Info.nMin + 1;
  const int Size = std::max(Arrow / 2, MulDiv(Length, static_cast<int>(Info.nPage), Range));
  const int Offset = MulDiv(Length - Size, Info.nPos - Info.nMin,
                            std::max(1, Range - static_cast<int>(Info.nPage)));
  RECT Thumb = Track;
  if (Vertical) {
    Thumb.top += Offset;
    Thumb.bottom = Thumb.top + Size;
  } else {
    Thumb.left += Offset;
    Thumb.right = Thumb.left + Size;
  }
  FillRect(DC, &Thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(DC, &Thumb, EDGE_RAISED, BF_RECT);
}

// What lies outside the client area: the client edge, then the scroll bars
// and the corner between them.
void DrawFrame(HDC DC, HWND Window, HWND Top) {
  RECT Outer = InTop(Top, [&] {
    RECT R;
    GetWindowRect(Window, &R);
    return R;
  }());
  const LONG Style = GetWindowLongW(Window, GWL_STYLE);
  const LONG ExStyle = GetWindowLongW(Window, GWL_EXSTYLE);
  if (ExStyle & WS_EX_CLIENTEDGE) DrawEdge(DC, &Outer, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (Style & WS_BORDER) {
    FrameRect(DC, &Outer, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&Outer, -1, -1);
  }
  const bool V = (Style & WS_VSCROLL) != 0, H = (Style & WS_HSCROLL) != 0;
  const int Across = GetSystemMetrics(SM_CXVSCROLL), Down = GetSystemMetrics(SM_CYHSCROLL);
  if (V)
    DrawScrollBar(DC, Window,
                  {Outer.right - Across, Outer.top, Outer.right, Outer.bottom - (H ? Down : 0)},
                  true);
  if (H)
    DrawScrollBar(DC, Window,
                  {Outer.left, Outer.bottom - Down, Outer.right - (V ? Across : 0), Outer.bottom},
                  false);
  if (V && H) {
    RECT Corner{Outer.right - Across, Outer.bottom - Down, Outer.right, Outer.bottom};
    FillRect(DC, &Corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// A static control draws nothing while its window is hidden, so a label is
// drawn here as the control draws it: its parent's colours, its font, the
// text from the top left, unbroken, as a label that does not wrap.
void DrawLabel(HWND Window, HDC DC) {
  RECT R;
  GetClientRect(Window, &R);
  auto Brush = FromWin32Integer<HBRUSH>(SendMessageW(GetParent(Window), WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(DC),
                                                     reinterpret_cast<LPARAM>(Window)));
  FillRect(DC, &R, Brush ? Brush : GetSysColorBrush(COLOR_BTNFACE));
  if (!IsWindowEnabled(Window)) SetTextColor(DC, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(DC, TRANSPARENT);
  HGDIOBJ Old = SelectObject(DC, FromWin32Integer<HGDIOBJ>(SendMessageW(Window, WM_GETFONT, 0, 0)));
  std::wstring Text(static_cast<size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
  Text.resize(
      static_cast<size_t>(GetWindowTextW(Window, Text.data(), static_cast<int>(Text.size()))));
  DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &R,
            DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(DC, Old);
}

void PrintTree(HWND Window, HDC DC, HWND Top) {
  if (Window != Top) DrawFrame(DC, Window, Top);
  RECT Client;
  GetClientRect(Window, &Client);
  POINT Origin{0, 0};
  MapWindowPoints(Window, Top, &Origin, 1);
  const int Saved = SaveDC(DC);
  SetViewportOrgEx(DC, Origin.x, Origin.y, nullptr);
  IntersectClipRect(DC, 0, 0, Client.right, Client.bottom);
  SendMessageW(Window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  wchar_t Class[16] = L"";
  GetClassNameW(Window, Class, 16);
  if (lstrcmpiW(Class, L"Static") == 0)
    DrawLabel(Window, DC);
  else
    SendMessageW(Window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_CLIENT | PRF_ERASEBKGND);
  RestoreDC(DC, Saved);
  HWND First = GetWindow(Window, GW_CHILD);
  for (HWND Child = First ? GetWindow(First, GW_HWNDLAST) : nullptr; Child;
       Child = GetWindow(Child, GW_HWNDPREV))
    if (GetWindowLongW(Child, GWL_STYLE) & WS_VISIBLE) PrintTree(Child, DC, Top);
}

}  // namespace

TPixelImage TWin32FormView::Capture() const {
  RECT Client;
  GetClientRect(FWindow, &Client);
  TPixelImage Image;
  Image.Width = Client.right;
  Image.Height = Client.bottom;
  uint32_t* Bits = nullptr;
  HBITMAP Bitmap = MakeDib(Image.Width, Image.Height, Bits);
  HDC DC = CreateCompatibleDC(nullptr);
  if (!Bitmap || !DC) {
    if (Bitmap) DeleteObject(Bitmap);
    if (DC) DeleteDC(DC);
    throw EInvalidOperation("The dialog's picture cannot be made.");
  }
  HGDIOBJ Old = SelectObject(DC, Bitmap);
  PrintTree(FWindow, DC, FWindow);
  GdiFlush();
  Image.Pixels.assign(Bits, Bits + static_cast<size_t>(Image.Width) * Image.Height);
  // GDI leaves the alpha byte alone; the picture is opaque.
  for (uint32_t& P : Image.Pixels) P |= 0xFF000000u;
  SelectObject(DC, Old);
  DeleteDC(DC);
  DeleteObject(Bitmap);
  return Image;
}
