// What the program defines, beside WinMain, for the layer's start-up to call:
// its usage text, answered before the window system starts, work it may
// begin while the window system starts, and the choice of its folder from
// its arguments.
#pragma once

#include <string>
#include <vector>

const char* StartUsage();
// arguments are the command line as given, the window system's options
// still in; called once the display is known to be reachable, just before
// the window system starts. What it begins runs beside that start.
void BeginBesideWindowSystem(const std::vector<std::string>& arguments);
// arguments are the program's own (the program name first, the window
// system's removed). Changes into the folder and returns -1 to go on, or the
// exit code to end with.
int EnterStartFolder(const std::vector<std::string>& arguments);
