// The module's resources: data that the program defines (ui/) and that the
// layer looks up by name, without regard to case.
#pragma once

#include <cstddef>

#include "platform/types.h"

// A menu as the resource compiler lays it out: items in order, MF_POPUP
// opening a popup whose items follow, kMenuEnd marking the last item of a
// popup or of the bar.
constexpr UINT kMenuEnd = 0x0080;
constexpr UINT MF_SEPARATOR = 0x0800;  // a line between the items around it
struct MenuItemTemplate {
  UINT flags;  // MF_POPUP, MF_STRING, kMenuEnd
  UINT id;     // command id; 0 for a popup
  LPCSTR text; // with & before the mnemonic
};
struct MenuTemplate {
  LPCSTR name;
  const MenuItemTemplate* items;
  std::size_t count;
};

// A dialog in dialog units.
struct DialogItemTemplate {
  int id;
  LPCSTR className;  // "BUTTON", "STATIC", ...
  DWORD style;
  int x, y, cx, cy;
  LPCSTR text;
};
struct DialogTemplate {
  LPCSTR name;
  DWORD style;
  int x, y, cx, cy;
  LPCSTR caption;
  const DialogItemTemplate* items;
  std::size_t count;
};

// An icon group: images of one drawing at several sizes, 32-bit ARGB rows
// top-down (alpha 0 is transparent).
struct IconImage {
  int width;
  int height;
  const std::uint32_t* argb;
};
struct IconTemplate {
  LPCSTR name;
  const IconImage* images;
  std::size_t count;
};

// What WinHelp shows when the named help file is not readable help: the
// program's own guide (Markdown), and the words it uses about it.
struct HelpGuideTemplate {
  LPCSTR viewerCaption;  // the viewer's caption: "<viewerCaption> - <file name>"
  LPCSTR fileName;       // the guide's file name
  // Folders searched for it, each relative to the folder above the program's
  // own (the install prefix) or absolute, ended by null.
  const LPCSTR* folders;
  LPCSTR missingGuide;  // ends the message when there is no help at all
};

struct ModuleResources {
  const MenuTemplate* menus;
  std::size_t menuCount;
  const DialogTemplate* dialogs;
  std::size_t dialogCount;
  const IconTemplate* icons;
  std::size_t iconCount;
  const HelpGuideTemplate* helpGuide;  // null: WinHelp shows only named files
  // The program's name to the window system (its window class on X11) and
  // its maker's; null leaves the window system's own choice.
  LPCSTR programName;
  LPCSTR makerName;
};

// Defined by the program.
extern const ModuleResources moduleResources;

// Look-ups without regard to case; null when there is no such resource.
const MenuTemplate* FindMenuResource(LPCSTR name);
const DialogTemplate* FindDialogResource(LPCSTR name);
const IconTemplate* FindIconResource(LPCSTR name);
