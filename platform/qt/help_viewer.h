// The help viewer window that WinHelp opens, and where it finds the guide.
#pragma once

#include <QString>
#include <QStringList>

namespace layer {
bool HelpViewerVisible();
QString HelpViewerCaption();
QString HelpViewerPlainText();
void CloseHelp();
// Folders searched for the program's guide instead of those its resource
// names; empty restores those.
void SetGuideFolders(const QStringList& folders);
}  // namespace layer
