// quorvel-dwells: computes a Mandelbrot view and writes it as a dwell matrix
// file on the pixel-count scale, ready for the program and quorvel-render.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/replace_file.h"
#include "tools/dwell_file_writer.h"
#include "tools/dwells_arguments.h"
#include "tools/mandelbrot.h"
#include "tools/rank_scale.h"

namespace {

constexpr const char* kProgram = "quorvel-dwells";

}  // namespace

int main(int argc, char** argv) {
  const DwellsArguments arguments = ParseDwellsArguments(argc, argv);
  if (arguments.help) {
    PrintDwellsHelp();
    return 0;
  }
  const MandelbrotView& view = arguments.view;
  const std::string& output = arguments.output;

  Progress progress;
  if (isatty(STDERR_FILENO)) {
    progress = [](double done) {
      std::fprintf(stderr, "\rComputing %3d%%", static_cast<int>(done * 100));
      std::fflush(stderr);
    };
  }
  std::vector<std::int32_t> values = ComputeEscapeCounts(view, arguments.threads, progress);
  if (progress) std::fprintf(stderr, "\rComputing done. Ranking and writing %s\n", output.c_str());
  RankScale(values.data(), values.size());

  std::string error;
  ReleaseReplacedFilesInHelper(true);  // the program ends right after this save
  if (!WriteDwellFile(output.c_str(), view.width, view.height, arguments.title, values.data(),
                      &error)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return 1;
  }
  return 0;
}
