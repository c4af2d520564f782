// The gradient view: a modeless window beside the picture that shows the
// whole boundary table over the picture's histogram, with handles that drag
// boundaries, clicks that select and recolor, a context menu that inserts
// and deletes, and "Spread by picture". Every change is one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/picture_histogram.h"
#include "platform/types.h"
#include "ui/gradient_drawing.h"
#include "ui/gradient_layout.h"

constexpr const char* kGradientClassName = "QuorvelGradient";
constexpr const char* kGradientMenuName = "GradientView";
constexpr const char* kGradientCaption = "Gradient";
constexpr const char* kSpreadSharesTemplateName = "SpreadShares";
// The first size: a strip of one column a thousandth.
constexpr int kGradientClientWidth = 1000 + 2 * kGradientMargin + kClosingBlockWidth + 2;
constexpr int kGradientClientHeight = 260;

struct GradientView {
  HWND window;
  GradientLayout layout;
  ViewPixels pixels;
  // Taken once per loaded picture, when the view first opens on it.
  std::unique_ptr<PictureHistogram> histogram;
  const std::int32_t* histogramOf;
  // With selectedBoundary, the other end of the selected records.
  int selectionEnd;
  bool logScale;
  // A drag of a handle: the record, where it began, the table before it.
  int dragRecord;  // -1: none
  int dragStartX;
  int dragStartThousandths;
  std::unique_ptr<BoundaryTable> dragBefore;
  // The mark of the picture's pixel under the pointer.
  int pointerColumn;  // -1: none
  bool pointerInside;
  // Where the context menu was opened, while its commands are pending.
  bool contextPending;
  int contextX, contextY;
  bool openingContext;
  std::string caption;  // as last set: "Gradient - boundary 2 at 0.537"
};

extern GradientView gradientView;

// Registers the view's class (once) and opens the view, or brings it up.
void OpenGradientView(HWND owner);
void CloseGradientView();
bool GradientViewOpen();
// Draws the view afresh from the table, after a change made elsewhere.
void RefreshGradientView();
// From the main window: the pointer is over a picture pixel with this dwell
// value, or (over false) over none.
void MarkPictureValueInGradientView(bool over, std::int32_t dwell);

// The records Spread by picture moves: the selected ones that can move, or
// all that can when none of the selected can. False when there are none.
bool SpreadRange(int* first, int* last);
// Reads shares typed as numbers apart by spaces, commas or colons, each
// above 0; false unless there are exactly `count` of them.
bool ParseShares(const char* text, int count, double* shares);

LRESULT GRADIENTVIEWPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SPREADSHARESDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
