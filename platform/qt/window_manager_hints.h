// What is asked of X11 past Qt's own calls. A caption without any buttons:
// Qt's own hints for a title-only window leave every function, close
// included, to the window manager. (Some managers, openbox among them, keep a
// close button whatever is asked; the dialog ignores their close request.)
// And a wait for the server to catch up with what was sent.
#pragma once

class QWidget;

namespace layer {
// For a top-level widget whose native window exists and is not yet shown;
// does nothing off X11.
void AskForCaptionOnly(QWidget* window);
// Waits until the X server has carried out every request sent so far; does
// nothing off X11.
void AwaitWindowSystem();
}  // namespace layer
