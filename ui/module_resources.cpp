// The module's resources as data: the main menu QUORVEL, the editor's dialog
// template BOUNDEDIT, the icon group ZUDIVUZ, and the gradient view's menu
// GRADIENTVIEW and shares dialog SPREADSHARES.
#include "platform/resources.h"
#include "platform/scroll_bars.h"

#include "ui/command_ids.h"
#include "ui/icon_drawing.h"

namespace {

// The list is flat and read in order: a popup entry is followed at once by its own items, up to
// the one with kMenuEnd, and then the bar goes on. So Exit closes File and Edit is on the bar
// again, while kMenuEnd on View itself marks the bar's last entry. OnInitMenuPopup tells the
// popups apart by position, here File 0, Table 5 and View 6, so an entry put in before one of them
// shifts it away from its constant.
const MenuItemTemplate kMainMenuItems[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, IDM_READBOUNDS, "Read BOUNDS.QVL"},
    {MF_STRING, IDM_WRITEBOUNDS, "Write BOUNDS.QVL"},
    {MF_STRING, IDM_SAVEBMP, "Save .BMP picture"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | kMenuEnd, IDM_EXIT, "E&xit\tCtrl+Q"},
    {MF_STRING, IDM_EDIT, "&Edit"},
    {MF_STRING, IDM_RENDER, "&Render"},
    {MF_STRING, IDM_ABOUT, "&About.."},
    {MF_STRING, IDM_HELP, "&Help"},
    {MF_POPUP, 0, "&Table"},
    {MF_STRING, IDM_UNDO, "&Undo\tCtrl+Z"},
    {MF_STRING | kMenuEnd, IDM_REDO, "&Redo\tCtrl+Y"},
    {MF_POPUP | kMenuEnd, 0, "&View"},
    {MF_STRING, IDM_ZOOMFIT, "&Fit to window\tCtrl+F"},
    {MF_STRING, IDM_ZOOMACTUAL, "&Actual size (1:1)\tCtrl+1"},
    {MF_STRING, IDM_ZOOMIN, "Zoom &in\tCtrl++"},
    {MF_STRING, IDM_ZOOMOUT, "Zoom &out\tCtrl+-"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, IDM_STATUSLINE, "&Status line"},
    {MF_STRING, IDM_LIVEPREVIEW, "&Live preview"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | kMenuEnd, IDM_GRADIENTVIEW, "&Gradient view\tCtrl+G"},
};

// The gradient view's own bar; its first popup is also its context menu.
const MenuItemTemplate kGradientMenuItems[] = {
    {MF_POPUP, 0, "&Boundaries"},
    {MF_STRING, IDM_GV_INSERT, "&Insert boundary\tIns"},
    {MF_STRING, IDM_GV_DELETE, "&Delete boundary\tDel"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, IDM_GV_SPREAD, "&Spread by picture"},
    {MF_STRING, IDM_GV_SPREADSHARES, "Spread by picture with s&hares..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | kMenuEnd, IDM_GV_SELECTALL, "Select &all"},
    {MF_POPUP | kMenuEnd, 0, "&Histogram"},
    {MF_STRING | kMenuEnd, IDM_GV_LOGSCALE, "&Log scale"},
};

// The names are in capitals while the window code asks for "Quorvel" and "GradientView", so the
// match must not depend on case. The counts follow the arrays by themselves when an item is added.
const MenuTemplate kMenus[] = {
    {"QUORVEL", kMainMenuItems, sizeof kMainMenuItems / sizeof kMainMenuItems[0]},
    {"GRADIENTVIEW", kGradientMenuItems, sizeof kGradientMenuItems / sizeof kGradientMenuItems[0]},
};

// BS_RADIOBUTTON, unlike the auto style, does not check itself when clicked; the dialog procedure
// has to move the mark. WS_GROUP on each button makes it a group of its own.
constexpr DWORD kRadioStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | BS_RADIOBUTTON;
constexpr DWORD kSwatchStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;
constexpr DWORD kOperationStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON;
// Without WS_GROUP such a button joins the group begun by the last control before it that has the
// style, so the order of the items matters.
constexpr DWORD kColorButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kRecordScrollStyle = WS_CHILD | SBS_VERT;  // shown for more than eight

// Row n, from 0 to 7, has its button and its swatch at y = 20 + 20 * n, and both ids are a base
// plus n, so row 3 is at 80 with IDC_BOUND0 + 3. The ids within a block must stay consecutive for
// that sum to hold. The order of the items is also the order of the Tab key.
const DialogItemTemplate kEditorItems[] = {
    {-1, "BUTTON", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 10, 30, 175, ""},
    {IDC_BOUND0 + 0, "BUTTON", kRadioStyle, 10, 20, 20, 10, "0.00"},
    {IDC_BOUND0 + 1, "BUTTON", kRadioStyle, 10, 40, 20, 10, "    "},
    {IDC_BOUND0 + 2, "BUTTON", kRadioStyle, 10, 60, 20, 10, "    "},
    {IDC_BOUND0 + 3, "BUTTON", kRadioStyle, 10, 80, 20, 10, "    "},
    {IDC_BOUND0 + 4, "BUTTON", kRadioStyle, 10, 100, 20, 10, "    "},
    {IDC_BOUND0 + 5, "BUTTON", kRadioStyle, 10, 120, 20, 10, "    "},
    {IDC_BOUND0 + 6, "BUTTON", kRadioStyle, 10, 140, 20, 10, "    "},
    {IDC_BOUND0 + 7, "BUTTON", kRadioStyle, 10, 160, 20, 10, "    "},
    {IDC_SWATCH0 + 0, "STATIC", kSwatchStyle, 45, 20, 100, 10, ""},
    {IDC_SWATCH0 + 1, "STATIC", kSwatchStyle, 45, 40, 100, 10, ""},
    {IDC_SWATCH0 + 2, "STATIC", kSwatchStyle, 45, 60, 100, 10, ""},
    {IDC_SWATCH0 + 3, "STATIC", kSwatchStyle, 45, 80, 100, 10, ""},
    {IDC_SWATCH0 + 4, "STATIC", kSwatchStyle, 45, 100, 100, 10, ""},
    {IDC_SWATCH0 + 5, "STATIC", kSwatchStyle, 45, 120, 100, 10, ""},
    {IDC_SWATCH0 + 6, "STATIC", kSwatchStyle, 45, 140, 100, 10, ""},
    {IDC_SWATCH0 + 7, "STATIC", kSwatchStyle, 45, 160, 100, 10, ""},
    {IDC_INC, "BUTTON", kOperationStyle, 40, 175, 16, 12, "Inc"},
    {IDC_DEC, "BUTTON", kOperationStyle, 60, 175, 16, 12, "Dec"},
    {IDC_DEL, "BUTTON", kOperationStyle, 80, 175, 16, 12, "DEL"},
    {IDC_INS, "BUTTON", kOperationStyle, 100, 175, 16, 12, "INS"},
    {IDC_OKBUTTON, "BUTTON", kOperationStyle, 125, 172, 18, 14, "OK"},
    {IDC_RGBLO, "BUTTON", kColorButtonStyle, 45, 5, 30, 10, "RGB-lo"},
    {IDC_RGBHI, "BUTTON", kColorButtonStyle, 115, 5, 30, 10, "RGB-hi"},
    // Additions below the older controls' rows, inside the same 150 x 200.
    {IDC_RECORDSCROLL, "SCROLLBAR", kRecordScrollStyle, 36, 12, 8, 158, ""},
    {IDC_UNDO, "BUTTON", kColorButtonStyle, 40, 189, 30, 10, "Undo"},
    {IDC_REDO, "BUTTON", kColorButtonStyle, 75, 189, 30, 10, "Redo"},
    {IDC_REVERT, "BUTTON", kColorButtonStyle, 110, 189, 33, 10, "Revert"},
};
// One frame, eight buttons, eight swatches, five operations, two color buttons, the scroll bar and
// three history buttons make 28; a control added or dropped has to change this number too.
static_assert(sizeof kEditorItems / sizeof kEditorItems[0] == 28);

// The text field and Cancel end at the same right edge, 6 + 188 = 152 + 42 = 194, which leaves the
// left margin of 6 again in a width of 200.
const DialogItemTemplate kSpreadSharesItems[] = {
    {-1, "STATIC", WS_CHILD | WS_VISIBLE, 6, 6, 188, 20,
     "Shares of the bands, in order (for example 1 1 2):"},
    {IDC_SHARES_TEXT, "EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 6, 28, 188, 12, ""},
    {IDC_SHARES_OK, "BUTTON", kColorButtonStyle, 106, 46, 40, 14, "OK"},
    {IDC_SHARES_CANCEL, "BUTTON", kColorButtonStyle, 152, 46, 42, 14, "Cancel"},
};

// Positions and sizes are in dialog units, not pixels, so they grow with the dialog's font. There
// is no WS_SYSMENU, so the captions carry no close box.
const DialogTemplate kDialogs[] = {
    {"BOUNDEDIT", WS_POPUP | WS_CAPTION, 10, 10, 150, 200, "Color Boundary Editor", kEditorItems,
     sizeof kEditorItems / sizeof kEditorItems[0]},
    {"SPREADSHARES", WS_POPUP | WS_CAPTION, 20, 20, 200, 66, "Spread by picture", kSpreadSharesItems,
     sizeof kSpreadSharesItems / sizeof kSpreadSharesItems[0]},
};

// The icon's pixels are drawn once, before main, into storage whose address
// the resource table can hold as a constant.
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
// Not const, unlike the tables around them, because iconsDrawn fills them at run time; until then
// they are all zero, which is fully transparent.
std::uint32_t icon16[16 * 16];
std::uint32_t icon32[32 * 32];
std::uint32_t icon48[48 * 48];
std::uint32_t icon64[64 * 64];
std::uint32_t icon128[128 * 128];
std::uint32_t icon256[256 * 256];
// Entry for entry parallel to kIconSizes: a buffer must hold the square of the size at the same
// index. A swap of the first and last would write 65536 pixels into room for 256.
std::uint32_t* const kIconPixels[] = {icon16, icon32, icon48, icon64, icon128, icon256};

const IconImage kIconImages[] = {
    {16, 16, icon16},   {32, 32, icon32},     {48, 48, icon48},
    {64, 64, icon64},   {128, 128, icon128}, {256, 256, icon256},
};

const IconTemplate kIcons[] = {
    {"ZUDIVUZ", kIconImages, sizeof kIconImages / sizeof kIconImages[0]},
};

// Its initializer is run for the drawing alone; the value is never read, hence maybe_unused. The
// order of initializers across source files is not fixed, so one in another file may still find
// the pixels blank.
[[maybe_unused]] const bool iconsDrawn = [] {
  for (std::size_t image = 0; image < sizeof kIconSizes / sizeof kIconSizes[0]; ++image) {
    DrawCrayonIconInto(kIconSizes[image], kIconPixels[image]);
  }
  return true;
}();

// The guide is installed in the doc folder below the prefix; the build puts a
// copy at the same place below the build folder.
const LPCSTR kGuideFolders[] = {QUORVEL_INSTALLED_DOCS, nullptr};
// No count goes with the folders, so the nullptr at the end of the list is what marks its end and
// must stay last.
const HelpGuideTemplate kHelpGuide = {"Quorvel Help", "user-guide.md", kGuideFolders,
                                      "the Quorvel user guide is not installed"};

}  // namespace

// The one object here outside the unnamed namespace, through which the other tables are reached.
// Each table goes in as a pointer followed by its count, so the two must be kept together when one
// is added.
const ModuleResources moduleResources = {
    kMenus, sizeof kMenus / sizeof kMenus[0],    kDialogs, sizeof kDialogs / sizeof kDialogs[0],
    kIcons, sizeof kIcons / sizeof kIcons[0],    &kHelpGuide,
    "quorvel",                                   "Quorvel",
};
