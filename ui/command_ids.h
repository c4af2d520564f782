// The ids the program's resources and procedures share: menu commands of the
// main window and the controls of the boundary editor.
#pragma once

#include "model/boundary_table.h"

// Menu commands.
constexpr int IDM_RENDER = 3;
constexpr int IDM_ABOUT = 4;
constexpr int IDM_HELP = 5;
constexpr int IDM_READBOUNDS = 11;
constexpr int IDM_WRITEBOUNDS = 12;
constexpr int IDM_SAVEBMP = 13;
constexpr int IDM_EDIT = 21;

// Additions, each with an id of its own; none of them acts until chosen.
constexpr int IDM_EXIT = 30;
constexpr int IDM_UNDO = 31;
constexpr int IDM_REDO = 32;
constexpr int IDM_ZOOMFIT = 40;
constexpr int IDM_ZOOMACTUAL = 41;
constexpr int IDM_ZOOMIN = 42;
constexpr int IDM_ZOOMOUT = 43;
constexpr int IDM_STATUSLINE = 44;
constexpr int IDM_LIVEPREVIEW = 45;
// Positions of the bar's popups: File first; the two added ones after the
// plain items, so that every older item keeps its place.
constexpr int kFilePopup = 0;
constexpr int kTablePopup = 5;
constexpr int kViewPopup = 6;
// The status line's control id.
constexpr int IDC_STATUSLINE = 700;

// The gradient view: the main window's command that opens it, the view's
// own menu, and its shares dialog.
constexpr int IDM_GRADIENTVIEW = 50;
constexpr int IDM_GV_INSERT = 51;
constexpr int IDM_GV_DELETE = 52;
constexpr int IDM_GV_SPREAD = 53;
constexpr int IDM_GV_SPREADSHARES = 54;
constexpr int IDM_GV_SELECTALL = 55;
constexpr int IDM_GV_LOGSCALE = 56;
constexpr int kGradientBoundaryPopup = 0;
constexpr int kGradientHistogramPopup = 1;
constexpr int IDC_SHARES_TEXT = 801;
constexpr int IDC_SHARES_OK = 802;
constexpr int IDC_SHARES_CANCEL = 803;

// Editor controls. Record k has radio button IDC_BOUND0 + k and swatch
// IDC_SWATCH0 + k, for k from 0 to kEditorRows - 1.
constexpr int kEditorRows = kMostInsertedRecords;
constexpr int IDC_BOUND0 = 100;
constexpr int IDC_BOUND7 = 107;
constexpr int IDC_INC = 200;
constexpr int IDC_DEC = 201;
constexpr int IDC_DEL = 202;
constexpr int IDC_INS = 203;
constexpr int IDC_OKBUTTON = 300;
constexpr int IDC_RGBLO = 400;
constexpr int IDC_RGBHI = 401;
constexpr int IDC_SWATCH0 = 500;
constexpr int IDC_SWATCH7 = 507;
// Editor additions: a scroll bar over all records when there are more than
// eight (hidden otherwise), and the history buttons.
constexpr int IDC_RECORDSCROLL = 600;
constexpr int IDC_UNDO = 210;
constexpr int IDC_REDO = 211;
constexpr int IDC_REVERT = 212;
