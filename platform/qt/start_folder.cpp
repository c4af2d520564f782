/*
 * Makes the picture's folder the current directory, or gives the exit code that ends the program
 * instead. A folder argument decides alone, and is entered whether or not it holds a picture.
 * Without one, the current folder is kept if ODWELLS.MAT is in it, and otherwise a dialog asks.
 * The application object must exist before EnterStartFolder runs, since the dialog is a widget;
 * StartUsage needs nothing.
 */
#include "platform/qt/start_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <cstdio>

#include "platform/message_box.h"

namespace {
constexpr const char* kUsage = "usage: quorvel [FOLDER]\n"
                               "Opens the picture in FOLDER (default: the current folder),\n"
                               "which holds ODWELLS.MAT and, optionally, BOUNDS.QVL.\n";
}

const char* StartUsage() { return kUsage; }

int EnterStartFolder(const std::vector<std::string>& arguments) {
  if (arguments.size() > 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (arguments.size() == 2) {
    const std::string& folder = arguments[1];
    if (folder == "--help" || folder == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // The argument is still raw bytes; decodeName reads them as Qt reads file names.
    if (!QDir::setCurrent(QFile::decodeName(QByteArray::fromStdString(folder)))) {
      const std::string text = "Cannot open the folder " + folder;
      // Told twice, because a program started from a desktop may have no terminal to show stderr.
      std::fprintf(stderr, "quorvel: %s\n", text.c_str());
      MessageBox(0, text.c_str(), "Quorvel", MB_ICONHAND);
      return 1;
    }
    return -1;
  }
  if (QFile::exists(QStringLiteral("ODWELLS.MAT"))) return -1;
  // Started from a desktop, in a folder without a picture: ask for one.
  QFileDialog dialog(nullptr, QStringLiteral("Quorvel: choose the folder that holds ODWELLS.MAT"),
                     QDir::currentPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setWindowModality(Qt::ApplicationModal);
  // Closing the dialog without a choice is an ordinary end, not an error.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
  if (!QDir::setCurrent(dialog.selectedFiles().first())) {
    const QByteArray text = ("Cannot open the folder " + dialog.selectedFiles().first()).toLocal8Bit();
    MessageBox(0, text.constData(), "Quorvel", MB_ICONHAND);
    return 1;
  }
  return -1;
}
