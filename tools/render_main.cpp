// quorvel-render: colors a dwell matrix with a boundary table through the
// program's own load, render and export code, without a window.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "image/bitmap_file.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "image/render.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/message_box.h"
#include "tools/command_line.h"

namespace {

constexpr const char* kProgram = "quorvel-render";

void PrintHelp() {
  std::printf(
      "Usage: %s [--dwells FILE] [--bounds FILE | --bounds-from FILE.png] --output FILE\n"
      "Colors a dwell matrix with a boundary table and writes the picture.\n"
      "\n"
      "  --dwells FILE        dwell matrix (default ODWELLS.MAT)\n"
      "  --bounds FILE        boundary table (default BOUNDS.QVL; when it cannot\n"
      "                       be opened the default table is used)\n"
      "  --bounds-from FILE   take the boundary table stored in a PNG that this\n"
      "                       program wrote\n"
      "  --output FILE        .bmp (as the program's Save writes it) or .png (with\n"
      "                       the boundary table and the title stored inside)\n"
      "  --help               show this text\n",
      kProgram);
}

bool EndsWith(const std::string& text, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// ReadFiles' steps with the table taken from text instead of a file.
int LoadWithBoundsText(const char* dwellsPath, const std::string& boundsText) {
  auto fromText = [](const void* source, BoundaryTable& table, std::uint32_t pixelCount) {
    const auto& text = *static_cast<const std::string*>(source);
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (stream == nullptr) {
      SetDefaultTable(table, pixelCount);
      return;
    }
    ReadBoundsFromStream(stream, table, pixelCount);
    std::fclose(stream);
  };
  return ReadFilesWith(dwellsPath, fromText, &boundsText);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dwells = kDwellsFileName;
  std::string bounds = kBoundsFileName;
  std::string boundsFrom;
  std::string output;
  bool boundsGiven = false;

  enum { kDwells = 256, kBounds, kBoundsFrom, kOutput, kHelp };
  static const option options[] = {
      {"dwells", required_argument, nullptr, kDwells},
      {"bounds", required_argument, nullptr, kBounds},
      {"bounds-from", required_argument, nullptr, kBoundsFrom},
      {"output", required_argument, nullptr, kOutput},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0}};
  opterr = 0;
  for (;;) {
    int index = 0;
    int option = getopt_long(argc, argv, ":", options, &index);
    if (option == -1) break;
    switch (option) {
      case kDwells: dwells = optarg; break;
      case kBounds: bounds = optarg; boundsGiven = true; break;
      case kBoundsFrom: boundsFrom = optarg; break;
      case kOutput: output = optarg; break;
      case kHelp: PrintHelp(); return 0;
      default: OptionError(kProgram, option, argv);
    }
  }
  RefuseLeftoverArguments(kProgram, argc, argv);
  if (output.empty()) UsageError(kProgram, "--output FILE is required");
  const bool png = EndsWith(output, ".png");
  if (!png && !EndsWith(output, ".bmp")) UsageError(kProgram, "--output must end in .bmp or .png");
  if (boundsGiven && !boundsFrom.empty())
    UsageError(kProgram, "--bounds and --bounds-from cannot be used together");

  int code = kLoadOk;
  if (boundsFrom.empty()) {
    code = ReadFilesFrom(dwells.c_str(), bounds.c_str());
  } else {
    std::string text, error;
    if (!ReadPngText(boundsFrom.c_str(), kPngBoundsKey, &text, &error)) {
      std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
      return 1;
    }
    code = LoadWithBoundsText(dwells.c_str(), text);
  }
  if (code != kLoadOk) {
    MessageBox(0, LoadResultText(code), kLoadFailureCaption, MB_ICONHAND);
    if (dwells != kDwellsFileName) std::fprintf(stderr, "%s: reading %s\n", kProgram, dwells.c_str());
    ReleasePicture();
    return 1;
  }

  RenderPicture();

  int error = 0;
  const bool written =
      png ? WritePicturePng(output.c_str(), &error) : WriteBitmapFile(output.c_str(), &error);
  // The box gives the program's words; the cause follows.
  if (!written && error != 0)
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, output.c_str(), std::strerror(error));
  ReleasePicture();
  return written ? 0 : 1;
}
