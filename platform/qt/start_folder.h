// The program's folder at start: an optional folder argument, or, when the
// current folder holds no ODWELLS.MAT, a folder chosen in a folder dialog.
// Plain C++, so the tests can call it.
#pragma once

#include <string>
#include <vector>

// arguments are the program's own (the program name first, Qt's removed).
// Changes into the folder and returns -1 to go on, or the exit code to end
// with: 0 when the user cancels the folder dialog, 1 for a folder that cannot
// be entered, 2 for a usage error.
int EnterStartFolder(const std::vector<std::string>& arguments);
// The program's usage text.
const char* StartUsage();
