// WinHelp: the named file from the current folder in a help viewer window
// when it is HTML or plain text; otherwise the program's own user guide;
// otherwise a message box that says neither is there. The guide and the words
// about it are the program's (a module resource). One viewer window is
// kept and reused.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>

#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/layer.h"
#include "platform/resources.h"

namespace layer {
namespace {

// Answers a help request by finding a readable page and putting it in one reused window. WinHelp
// tries ReadPage on the named file, then FindGuide, which runs ReadPage over the folders from
// GuideFolders, and hands the first page whose kind is not None to Show. None is the only sign of
// failure between these steps, so a page that cannot be used must keep it. gViewer is shared by
// Show, CloseHelp and the HelpViewer queries, which treat a null pointer as no window.
constexpr qint64 kLargestHelpFile = 16 * 1024 * 1024;
// Goes null by itself when the window is destroyed, as happens after the user closes it, so Show
// then makes a new one.
QPointer<QTextBrowser> gViewer;
// When not empty, replaces the resource's folders completely and is used as given, without the
// prefix step in GuideFolders.
QStringList gGuideFolders;

enum class HelpKind { None, Html, Text, Markdown };

struct HelpPage {
  HelpKind kind = HelpKind::None;
  QString text;
  QString folder;  // where its pictures and links are found
  QString name;
};

// What the old help engine's files are not: readable text, possibly HTML.
HelpPage ReadPage(const QString& path, bool markdown) {
  HelpPage page;
  QFile file(path);
  const QFileInfo info(path);
  // The size is checked before reading; exactly 16777216 bytes still passes, one more does not.
  if (!info.isFile() || info.size() > kLargestHelpFile || !file.open(QIODevice::ReadOnly)) {
    return page;
  }
  const QByteArray bytes = file.readAll();
  // A zero byte marks a binary file, and has to be caught here because it is valid UTF-8.
  if (bytes.contains('\0')) return page;
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder(bytes);
  // hasError has an answer only after the conversion, which happens when the result is stored in
  // text. One bad sequence rejects the whole file.
  if (decoder.hasError()) return page;
  page.text = text;
  page.folder = info.absolutePath();
  page.name = info.fileName();
  const QString start = text.left(512).trimmed().toLower();
  const QString suffix = info.suffix().toLower();
  if (markdown) {
    page.kind = HelpKind::Markdown;
  } else if (suffix == "htm" || suffix == "html" || start.startsWith("<!doctype html") ||
             start.startsWith("<html")) {
    page.kind = HelpKind::Html;
  } else {
    page.kind = HelpKind::Text;
  }
  return page;
}

const HelpGuideTemplate* Guide() { return moduleResources.helpGuide; }

QStringList GuideFolders() {
  if (!gGuideFolders.isEmpty()) return gGuideFolders;
  QStringList folders;
  if (!Guide() || !Guide()->folders || !QCoreApplication::instance()) return folders;
  // With the program in /opt/app/bin the prefix stands for /opt/app, so a folder share/doc becomes
  // /opt/app/share/doc; an absolute folder stays as it is.
  const QDir prefix(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(".."));
  for (const LPCSTR* folder = Guide()->folders; *folder; ++folder) {
    folders << QDir::cleanPath(prefix.absoluteFilePath(QString::fromLocal8Bit(*folder)));
  }
  return folders;
}

HelpPage FindGuide() {
  if (!Guide() || !Guide()->fileName) return HelpPage{};
  for (const QString& folder : GuideFolders()) {
    HelpPage page =
        ReadPage(QDir(folder).absoluteFilePath(QString::fromLocal8Bit(Guide()->fileName)), true);
    if (page.kind != HelpKind::None) return page;
  }
  return HelpPage{};
}

void Show(const HelpPage& page) {
  if (!gViewer) {
    gViewer = new QTextBrowser();
    gViewer->setAttribute(Qt::WA_DeleteOnClose);
    gViewer->setOpenExternalLinks(true);
    gViewer->resize(880, 700);  // the guide's screenshots are about 800 wide
  }
  const QString caption = Guide() ? FromText(Guide()->viewerCaption) : QStringLiteral("Help");
  gViewer->setWindowTitle(QStringLiteral("%1 - %2").arg(caption, page.name));
  gViewer->setSearchPaths({page.folder});
  // The closing slash makes pic.png resolve inside the folder; without it the folder's own name
  // would be replaced.
  gViewer->document()->setBaseUrl(QUrl::fromLocalFile(page.folder + "/"));
  switch (page.kind) {
    case HelpKind::Html:
      gViewer->setHtml(page.text);
      break;
    case HelpKind::Markdown:
      gViewer->setMarkdown(page.text);
      break;
    default:
      gViewer->setPlainText(page.text);
      break;
  }
  gViewer->show();
  gViewer->raise();
  gViewer->activateWindow();
}

}  // namespace

bool HelpViewerVisible() { return gViewer && gViewer->isVisible(); }
QString HelpViewerCaption() { return gViewer ? gViewer->windowTitle() : QString(); }
QString HelpViewerPlainText() { return gViewer ? gViewer->toPlainText() : QString(); }
void CloseHelp() {
  if (gViewer) {
    gViewer->close();
    // close() only schedules the deletion, so deleting here makes gViewer null before returning;
    // if it is null already, delete does nothing.
    delete gViewer.data();
  }
}
void SetGuideFolders(const QStringList& folders) { gGuideFolders = folders; }

}  // namespace layer

using namespace layer;

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD) {
  if (command == HELP_QUIT) {
    CloseHelp();
    return TRUE;
  }
  if (!QApplication::instance()) return FALSE;
  HelpPage page;
  // A small integer passed as a pointer must not be read, so it is ruled out before the first
  // character is looked at.
  if (helpFile && !IS_INTRESOURCE(helpFile) && *helpFile) {
    page = ReadPage(QDir::current().absoluteFilePath(QFile::decodeName(helpFile)), false);
  }
  if (page.kind == HelpKind::None) page = FindGuide();
  if (page.kind == HelpKind::None) {
    QString text =
        QStringLiteral("No help can be shown: %1 is not in this folder as HTML or text")
            .arg(helpFile && !IS_INTRESOURCE(helpFile) ? QString::fromLocal8Bit(helpFile)
                                                       : QStringLiteral("the help file"));
    if (Guide() && Guide()->missingGuide) text += ", and " + FromText(Guide()->missingGuide);
    const QByteArray bytes = (text + '.').toLocal8Bit();
    const QByteArray caption = Guide() ? QByteArray(Guide()->viewerCaption) : QByteArray("Help");
    MessageBox(0, bytes.constData(), caption.constData(), MB_OK);
    return FALSE;
  }
  Show(page);
  return TRUE;
}
