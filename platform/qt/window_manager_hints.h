// Asks the X window manager for a caption without any buttons: Qt's own
// hints for a title-only window leave every function, close included, to the
// window manager. (Some managers, openbox among them, keep a close button
// whatever is asked; the dialog ignores their close request.)
#pragma once

class QWidget;

namespace layer {
// For a top-level widget whose native window exists and is not yet shown;
// does nothing off X11.
void AskForCaptionOnly(QWidget* window);
}  // namespace layer
