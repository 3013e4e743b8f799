#include "QtApplication.h"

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

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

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
