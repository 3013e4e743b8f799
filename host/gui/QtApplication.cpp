#include "QtApplication.h"

#include <dlfcn.h>

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>

namespace {

// Where Debian's fonts-wine puts Tahoma; fontconfig does not look there.
const char* const WineFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

bool IsSet(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value != nullptr && *Value != '\0';
}

void AddDialogFonts() {
  if (QFontDatabase::hasFamily("Tahoma")) return;
  for (const char* File : WineFontFiles) QFontDatabase::addApplicationFont(File);
}

// Qt's chatter (a missing XDG_RUNTIME_DIR, font fallbacks) is no news for a
// user of the IDE; only its real errors reach the console.
void QuietMessages(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
  if (Type == QtCriticalMsg || Type == QtFatalMsg)
    std::fprintf(stderr, "Qt: %s\n", Message.toLocal8Bit().constData());
}

}  // namespace

// Qt ends the process when the X server it was told of cannot be reached, so
// the server is asked first. The X client library comes with Qt; it is looked
// up at run time, as nothing else here needs its headers.
bool CanReachX11() {
  void* Library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!Library) return false;
  using TConnect = void* (*)(const char*, int*);
  using THasError = int (*)(void*);
  using TDisconnect = void (*)(void*);
  auto Connect = reinterpret_cast<TConnect>(dlsym(Library, "xcb_connect"));
  auto HasError = reinterpret_cast<THasError>(dlsym(Library, "xcb_connection_has_error"));
  auto Disconnect = reinterpret_cast<TDisconnect>(dlsym(Library, "xcb_disconnect"));
  bool Reached = false;
  if (Connect && HasError && Disconnect) {
    void* Connection = Connect(nullptr, nullptr);
    Reached = Connection && HasError(Connection) == 0;
    if (Connection) Disconnect(Connection);
  }
  dlclose(Library);
  return Reached;
}

bool HasDisplay() { return IsSet("QT_QPA_PLATFORM") || (IsSet("DISPLAY") && CanReachX11()); }

QApplication& EnsureQtApplication(bool Windowed) {
  if (auto* Existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *Existing;
  // QApplication keeps argc and argv for its whole life.
  static int Argc = 1;
  static char Name[] = "velmoran-ide";
  static char PlatformOption[] = "-platform";
  static char Offscreen[] = "offscreen";
  static char* Argv[] = {Name, PlatformOption, Offscreen, nullptr};
  if (!Windowed && !IsSet("QT_QPA_PLATFORM")) Argc = 3;
  if (!IsSet("VELMORAN_QT_MESSAGES")) qInstallMessageHandler(QuietMessages);
  static QApplication* Application = new QApplication(Argc, Argv);
  // One style everywhere, so a picture looks the same on every machine.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  AddDialogFonts();
  return *Application;
}

bool IsOffscreenApplication() {
  return QCoreApplication::instance() != nullptr &&
         QGuiApplication::platformName() == QLatin1String("offscreen");
}
