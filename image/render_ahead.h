// The render pass begun on a thread of its own once a picture and its table
// have been read and the window shows them (ui/main_window.cpp begins it at
// the window's first paint), so that the first Render finds its colors
// already made. Its first rows are colored as soon as their values are in,
// the others once the whole picture's are. Nothing of it shows before
// Render: `rendered` stays false, and the window paints and saves pixels
// only once it is set.
#pragma once

#include "image/render.h"

// Begins coloring the loaded picture's pixels with the table as it stands;
// a picture whose values the load begun early is still reading is colored
// once they are in (and not at all if they cannot be had). Until
// FinishRenderAhead has returned, nothing may change the picture's blocks or
// run work on the worker pool; the table may change (the pass works from
// its own copy of the bands).
// The rows `first` are colored before the others (image/render.h). The
// others then wait until something waits for the pass (FinishRenderAhead and
// the calls below), or until a tenth of a second has passed: their fresh
// pages would slow the window system while it shows the first picture.
void BeginRenderAhead(RowSpan first = kAllRows);
// For tests: how long the other rows wait at most (0.1 s unless set), and
// whether the pass waits for them now.
void SetRenderAheadRestDelay(unsigned milliseconds);
bool RenderAheadAwaitsTheRest();
// Waits for a render begun ahead, if any; what it made is kept.
void FinishRenderAhead();
// Waits for it and forgets it: its blocks are about to go.
void DropRenderAhead();
// Waits, then says once whether the pixels hold what a render of the
// loaded picture with the table as it stands now would make.
bool TakeRenderAhead();
// The same for the rows given alone: waits until they are colored, which
// is sooner where they are the rows the render begun ahead colors first.
// Where it says yes, the other rows are still being colored, and are what
// that render would make once FinishRenderAhead has returned; where it says
// no, the render begun ahead has ended.
bool TakeRenderAheadRows(RowSpan rows);
// Waits until the render begun ahead has colored its first rows, and says
// whether they hold the colors of the table as it stands and cover the rows
// given: then TakeRenderAheadRows(rows) says yes at once, though the values
// of the other rows may still be arriving from the load begun early.
bool RenderAheadColorsRows(RowSpan rows);
