// The real message box, save dialog, color chooser and folder dialog,
// installed over the headless ones when the window system starts. Qt's own
// (not the desktop's) dialogs, so that they behave alike everywhere and tests
// can drive them.
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>

#include "platform/common_dialogs.h"
#include "platform/message_box.h"
#include "platform/qt/layer.h"
#include "platform/qt/start.h"

namespace layer {
namespace {

QWidget* OwnerWidget(HWND owner) {
  const WindowRecord* record = FindWindow(owner);
  return record ? record->widget.data() : nullptr;
}

int ShowMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  // Every box of the program has no owner; it is modal to the whole program.
  QMessageBox box((style & MB_ICONHAND) ? QMessageBox::Critical : QMessageBox::NoIcon,
                  FromText(caption), FromText(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return IDOK;
}

// The filters of an OPENFILENAME list, each "description (patterns)", and
// the suffix of each one's first pattern ("*.png" gives "png").
struct SaveFilters {
  QStringList names;
  QStringList suffixes;
};
SaveFilters FiltersOf(LPCSTR filter) {
  SaveFilters filters;
  while (filter && *filter) {
    const char* description = filter;
    const char* pattern = description + std::strlen(description) + 1;
    const QString patterns = QString::fromLocal8Bit(pattern).replace(';', ' ');
    filters.names.push_back(patterns.isEmpty() ? QString::fromLocal8Bit(description)
                                               : QString("%1 (%2)").arg(
                                                     QString::fromLocal8Bit(description), patterns));
    const QString first = patterns.section(' ', 0, 0);
    filters.suffixes.push_back(first.startsWith("*.") ? first.mid(2) : QString());
    if (!*pattern) break;
    filter = pattern + std::strlen(pattern) + 1;
  }
  return filters;
}

// Copies the whole of text with its zero, or nothing when it does not fit.
bool CopyWhole(const QByteArray& text, LPSTR buffer, DWORD size) {
  if (!buffer || static_cast<std::size_t>(text.size()) + 1 > size) return false;
  std::memcpy(buffer, text.constData(), static_cast<std::size_t>(text.size()));
  buffer[text.size()] = '\0';
  return true;
}

BOOL ShowSaveDialog(OPENFILENAME* request) {
  if (!request || !request->lpstrFile || request->nMaxFile == 0) return FALSE;
  QFileDialog dialog(OwnerWidget(request->hwndOwner), FromText(request->lpstrTitle));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!(request->Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const SaveFilters filters = FiltersOf(request->lpstrFilter);
  const qsizetype first = request->nFilterIndex > 0 && request->nFilterIndex <= filters.names.size()
                              ? request->nFilterIndex - 1
                              : 0;
  if (!filters.names.isEmpty()) {
    dialog.setNameFilters(filters.names);
    dialog.selectNameFilter(filters.names[first]);
  }
  if (request->lpstrDefExt && *request->lpstrDefExt) {
    // The first filter's suffix is the caller's; another filter chosen adds its own.
    const QString defaultSuffix = QString::fromLocal8Bit(request->lpstrDefExt);
    const auto suffixOf = [&filters, defaultSuffix](qsizetype index) {
      if (index <= 0 || index >= filters.suffixes.size() || filters.suffixes[index].isEmpty()) {
        return defaultSuffix;
      }
      return filters.suffixes[index];
    };
    dialog.setDefaultSuffix(suffixOf(first));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &filters, suffixOf](const QString& name) {
                       dialog.setDefaultSuffix(suffixOf(filters.names.indexOf(name)));
                     });
  }
  if (request->lpstrInitialDir && *request->lpstrInitialDir) {
    dialog.setDirectory(QFile::decodeName(request->lpstrInitialDir));
  }
  // The caller's buffer may hold the last chosen path: offer it again.
  const QByteArray initial(request->lpstrFile,
                           static_cast<qsizetype>(strnlen(request->lpstrFile, request->nMaxFile)));
  if (!initial.isEmpty()) dialog.selectFile(QFile::decodeName(initial));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;

  const QString chosen = dialog.selectedFiles().first();
  if (!filters.names.isEmpty()) {
    request->nFilterIndex =
        static_cast<DWORD>(std::max<qsizetype>(0, filters.names.indexOf(dialog.selectedNameFilter())) + 1);
  }
  const QByteArray path = QFile::encodeName(chosen);
  // A path cut to fit would name another file: refuse rather than cut.
  if (static_cast<std::size_t>(path.size()) + 1 > request->nMaxFile) return FALSE;
  const QByteArray title = QFile::encodeName(QFileInfo(chosen).fileName());
  CopyWhole(path, request->lpstrFile, request->nMaxFile);
  if (request->lpstrFileTitle && request->nMaxFileTitle > 0) {
    if (!CopyWhole(title, request->lpstrFileTitle, request->nMaxFileTitle)) {
      request->lpstrFileTitle[0] = '\0';
    }
  }
  const qsizetype nameOffset = path.size() - title.size();
  request->nFileOffset = static_cast<WORD>(std::min<qsizetype>(nameOffset, 0xFFFF));
  const qsizetype dot = title.lastIndexOf('.');
  request->nFileExtension =
      static_cast<WORD>(dot < 0 ? 0 : std::min<qsizetype>(nameOffset + dot + 1, 0xFFFF));
  return TRUE;
}

BOOL ShowColorDialog(CHOOSECOLOR* request) {
  if (!request) return FALSE;
  if (request->lpCustColors) {
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
      QColorDialog::setCustomColor(i, QColorOf(request->lpCustColors[i]));
    }
  }
  // Modal to its owner when it has one, so the owner cannot change meanwhile.
  QColorDialog dialog(OwnerWidget(request->hwndOwner));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setCurrentColor((request->Flags & CC_RGBINIT) ? QColorOf(request->rgbResult)
                                                       : QColor(0, 0, 0));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (request->lpCustColors) {
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
      request->lpCustColors[i] = ColorrefOf(QColorDialog::customColor(i));
    }
  }
  if (!accepted) return FALSE;
  request->rgbResult = ColorrefOf(dialog.selectedColor());
  return TRUE;
}

BOOL ShowFolderDialog(LPCSTR title, LPCSTR start, LPSTR folder, DWORD size) {
  QFileDialog dialog(nullptr, FromText(title), FromText(start));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;
  return CopyWhole(QFile::encodeName(dialog.selectedFiles().first()), folder, size) ? TRUE : FALSE;
}

}  // namespace

void InstallDialogs() {
  SetMessageBoxHandler(ShowMessageBox);
  SetSaveFileNameHandler(ShowSaveDialog);
  SetChooseColorHandler(ShowColorDialog);
  SetChooseFolderHandler(ShowFolderDialog);
}

}  // namespace layer
