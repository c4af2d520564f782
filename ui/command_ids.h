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
