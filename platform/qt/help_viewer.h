// The help viewer window that WinHelp opens, and where it finds the guide.
#pragma once

#include <QString>
#include <QStringList>

namespace layer {
bool HelpViewerVisible();
QString HelpViewerCaption();
QString HelpViewerPlainText();
void CloseHelp();
// Folders searched for user-guide.md; empty: beside the program, then the
// source tree's docs/.
void SetGuideFolders(const QStringList& folders);
}  // namespace layer
