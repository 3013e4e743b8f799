#pragma once
// The one QApplication of the process, made on first use.
//
// A window needs the platform of the session's display (X11 or Wayland); a
// picture needs none, so without a window the application runs on Qt's
// off-screen platform and works on a machine with no display, or with one
// that cannot be reached. The first use decides; a QT_QPA_PLATFORM the user
// set always wins.
//
// The dialog asks for Tahoma. Debian ships it with Wine's fonts, outside
// fontconfig's directories, so it is added to the application from there when
// fontconfig does not know it.
//
// Qt's warnings are dropped unless VELMORAN_QT_MESSAGES is set.
class QApplication;

// Whether a window can be shown: the user chose a Qt platform, or the X
// display DISPLAY names answers (a Wayland desktop offers one too).
bool HasDisplay();

QApplication& EnsureQtApplication(bool Windowed);

// Whether the application runs on the off-screen platform.
bool IsOffscreenApplication();
