// Every text the program and its tools show the user in a message box or on
// standard error about its files, with the captions they go under: one table,
// so that a text is written once and the tools say what the program says.
// The lowest part that shows one (the boundary file) holds it.
#pragma once

// ---- loading the picture (the program's start, quorvel-render) -------------
constexpr const char* kLoadFailureCaption = "Readfiles Failure";
constexpr const char* kCannotOpenDwellsText = "Cannot open ODWELLS.MAT";
constexpr const char* kNoDwellMemoryText = "Cannot allocate memory for DWELLS";
constexpr const char* kNoBitmapMemoryText = "Cannot allocate memory for DIB";

// ---- the boundary file -------------------------------------------------------
constexpr const char* kFileErrorCaption = "File Error";
constexpr const char* kBoundsLineMessage = "BOUNDS.QVL file does not have 4,7,14 numbers/line\n";
constexpr const char* kBoundsOpenForWriteMessage = "Cannot open BOUNDS.QVL for write";
constexpr const char* kBoundsWriteFailedMessage = "BOUNDS.QVL could not be written";

// A read that stopped early, said in the window (ui/bounds_report.cpp puts
// the line numbers in).
constexpr const char* kBoundsReportCaption = "BOUNDS.QVL";
constexpr const char* kBoundsNotAFileText =
    "BOUNDS.QVL is not a regular file, so it was not read: the default table is used.";
constexpr const char* kBoundsBadLineStart = "BOUNDS.QVL, line ";  // then the line's number
constexpr const char* kBoundsBadLineEnd =
    " found. The table keeps the boundaries before that line and ends there.";
constexpr const char* kBoundsDroppedStart =
    "BOUNDS.QVL holds more boundaries than the table's 50: ";  // then the count
constexpr const char* kBoundsDroppedMiddle = " from line ";  // then the line's number
constexpr const char* kBoundsDroppedEnd =
    " on were left out, and the table ends with a black closing record.";

// ---- saving the picture (under kFileErrorCaption) ----------------------------
constexpr const char* kNotRenderedCaption = "Not Rendered";
constexpr const char* kNotRenderedText = "No picture to Save!";
constexpr const char* kCannotCreateText = "Unable to create file for write";
constexpr const char* kBitmapWriteFailedText = "The picture could not be written";
constexpr const char* kBitmapTooLargeText = "The picture is too large for a .BMP file (4 GB at most)";

// ---- the start folder -----------------------------------------------------------
constexpr const char* kStartFolderCaption = "Quorvel";
constexpr const char* kCannotEnterFolderText = "Cannot open the folder ";  // then the folder
constexpr const char* kChooseFolderTitle = "Quorvel: choose the folder that holds ODWELLS.MAT";

// ---- the gradient view's Spread by picture ------------------------------------
constexpr const char* kSpreadCaption = "Spread by picture";
// printf format; %d is the number of shares wanted.
constexpr const char* kSpreadSharesFormat =
    "Type %d shares, one for each band from the first selected boundary's "
    "neighbour on, each above 0 (for example 1 1 2).";

// ---- the About box --------------------------------------------------------------
constexpr const char* kAboutCaption = "QUORVEL";
constexpr const char* kAboutText =
    "Quorvel team, December 2026\n\nQuorvel - Mandelbrot Color Boundary Editor";
