// The application object and what is set up once with it. Qt keeps the color
// chooser's custom colors and the file dialog's history in a settings file;
// this program stores nothing between runs, so settings are pointed at a
// place that cannot be written and the custom colors start black.
#include <QApplication>
#include <QColorDialog>
#include <QSettings>

#include <clocale>
#include <system_error>
#include <thread>

#if defined(QUORVEL_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

#include "platform/qt/layer.h"
#include "platform/qt/start.h"
#include "platform/resources.h"

namespace layer {
namespace {

// Tests start the window system without a command line of their own.
int gDefaultArgc = 1;
char gDefaultName[] = "program";
char* gDefaultArgv[] = {gDefaultName, nullptr};

// Fontconfig reads its whole configuration the first time Qt asks for a
// font, some ten milliseconds on the way to the first window. Read on a
// thread of its own while Qt loads its plugins and meets the X server, it is
// ready when Qt gets there; fontconfig keeps whichever configuration is made
// first and gives the same one to every thread.
std::thread BeginFontConfiguration() {
#if defined(QUORVEL_HAVE_FONTCONFIG)
  try {
    return std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    return {};  // Qt reads it itself then
  }
#else
  return {};
#endif
}

}  // namespace

void StartApplication(int* argc, char** argv) {
  if (!QApplication::instance()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, "/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, "/dev/null");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, "/dev/null");
    // One picture pixel is one device pixel at 1:1, as on the old platform:
    // no scaling of our windows by the screen's pixel ratio. Fonts keep the
    // screen's logical DPI, so the dialogs still grow with them.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
      qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
    if (moduleResources.makerName) QCoreApplication::setOrganizationName(moduleResources.makerName);
    if (moduleResources.programName) {
      QCoreApplication::setApplicationName(moduleResources.programName);
    }
    // Our menu bars are drawn in their windows, never handed to a desktop's
    // global menu: said before any bar exists, no bar asks the session bus
    // for one (a connection, and without a bus a forked launcher, on the way
    // to the first window).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    std::thread fonts = BeginFontConfiguration();
    new QApplication(argc ? *argc : gDefaultArgc, argc ? argv : gDefaultArgv);
    if (fonts.joinable()) fonts.join();
    // Qt takes the user's locale for numbers; give the process back the "C"
    // numbers it starts with (our own files and labels also ask for "C"
    // themselves, model/c_numeric_locale.h).
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
      QColorDialog::setCustomColor(i, QColor(0, 0, 0));
    }
    InitStockObjects();
    InstallCursors();
    InstallDialogs();
  }
}

}  // namespace layer


#if defined(__SANITIZE_ADDRESS__)
// Fontconfig and, on X11, the session bus keep a few blocks until the process
// ends; they are not ours to free. Every program that starts the window system
// links this file, so the leak checker learns it with them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
