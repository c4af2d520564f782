// quorvel-render: colors a dwell matrix with a boundary table through the
// program's own load, render and export code, without a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_LEAK_CHECKED 1
#endif
#endif
#if QUORVEL_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include "image/bitmap_file.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "image/render.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/message_box.h"
#include "platform/replace_file.h"
#include "tools/render_arguments.h"

namespace {

constexpr const char* kProgram = "quorvel-render";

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
  const RenderArguments arguments = ParseRenderArguments(argc, argv);
  if (arguments.help) {
    PrintRenderHelp();
    return 0;
  }
  const std::string& dwells = arguments.dwells;
  const std::string& output = arguments.output;
  // The program ends right after its one save.
  ReleaseReplacedFilesInHelper(true);

  int code = kLoadOk;
  if (arguments.boundsFrom.empty()) {
    code = ReadFilesFrom(dwells.c_str(), arguments.bounds.c_str());
  } else {
    std::string text, error;
    if (!ReadPngText(arguments.boundsFrom.c_str(), kPngBoundsKey, &text, &error)) {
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
      arguments.png ? WritePicturePng(output.c_str(), &error)
                    : WriteBitmapFile(output.c_str(), &error);
  // The box gives the program's words; the cause follows.
  if (!written && error != 0)
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, output.c_str(), std::strerror(error));
  // The kernel takes back the blocks and the worker threads at once; giving
  // them back one by one first would only keep the caller waiting.
  std::fflush(nullptr);
#if QUORVEL_LEAK_CHECKED
  __lsan_do_leak_check();
#endif
  std::_Exit(written ? 0 : 1);
}
