/*
 * Builds the settings of a run from the command line, starting from the defaults and overwriting
 * them option by option in the order given. Each value is checked as it is read, and a bad one
 * ends the process through UsageError, so a returned result has passed the checks. What depends on
 * several options together is checked after the loop. A request for help cuts the parse short, and
 * the caller must look at the help flag before using the rest.
 */
#include "tools/dwells_arguments.h"

#include <getopt.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/command_line.h"

namespace {

constexpr const char* kProgram = "quorvel-dwells";

// UsageError does not return, so the result is within 1 to 65535, the range WriteDwellFile accepts
// and one that keeps the pixel step from dividing by zero.
std::uint32_t DimensionOption(const char* name, const char* text) {
  std::uint32_t value = 0;
  if (!ParseUnsigned(text, &value) || value == 0 || value > 0xFFFF)
    UsageError(kProgram, std::string("--") + name + " must be a whole number from 1 to 65535");
  return value;
}

double NumberOption(const char* name, const char* text) {
  double value = 0;
  if (!ParseDouble(text, &value)) UsageError(kProgram, std::string("--") + name + " needs a number");
  return value;
}

}  // namespace

// The center, view width and title come from the real defaults and follow them when they change.
// The 800x600 and ODWELLS.MAT in the text are typed out and must be kept in step by hand.
void PrintDwellsHelp() {
  std::printf(
      "Usage: %s [options]\n"
      "Computes a Mandelbrot view and writes it as a dwell matrix file. Every\n"
      "escaping pixel gets its rank among the escape counts (1 + the number of\n"
      "pixels that escaped sooner), pixels inside the set get 0, so a boundary's\n"
      "fraction is that share of the picture.\n"
      "\n"
      "  --size WxH          picture size in pixels (default 800x600)\n"
      "  --width N, --height N\n"
      "  --center X,Y        center of the view (default %g,%g)\n"
      "  --center-x X, --center-y Y\n"
      "  --view-width W      width of the view on the real axis (default %g)\n"
      "  --iterations N      iteration limit (default: grows with the zoom)\n"
      "  --title TEXT        picture title, at most 79 bytes (default \"%s\")\n"
      "  --output FILE       file to write (default ODWELLS.MAT)\n"
      "  --threads N         threads to use (default: every core)\n"
      "  --help              show this text\n",
      kProgram, kDefaultView.centerX, kDefaultView.centerY, kDefaultView.viewWidth,
      DwellsArguments().title.c_str());
}

DwellsArguments ParseDwellsArguments(int argc, char** argv) {
  DwellsArguments arguments;
  MandelbrotView& view = arguments.view;

  // Codes start at 256, above any character, so none can be mistaken for the ':' and '?' that
  // NextOption tests for.
  enum { kSize = 256, kWidth, kHeight, kCenter, kCenterX, kCenterY, kViewWidth, kIterations,
         kTitle, kOutput, kThreads, kHelp };
  // With a null flag pointer getopt_long returns the last field of the entry, which the switch
  // below selects on. The zero entry marks the end of the table.
  static const option options[] = {
      {"size", required_argument, nullptr, kSize},
      {"width", required_argument, nullptr, kWidth},
      {"height", required_argument, nullptr, kHeight},
      {"center", required_argument, nullptr, kCenter},
      {"center-x", required_argument, nullptr, kCenterX},
      {"center-y", required_argument, nullptr, kCenterY},
      {"view-width", required_argument, nullptr, kViewWidth},
      {"iterations", required_argument, nullptr, kIterations},
      {"title", required_argument, nullptr, kTitle},
      {"output", required_argument, nullptr, kOutput},
      {"threads", required_argument, nullptr, kThreads},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0}};
  // A later option wins over an earlier one: "--size 800x600 --width 400" gives 400x600, while the
  // reverse order gives 800x600.
  for (int option; (option = NextOption(kProgram, argc, argv, options)) != -1;) {
    std::string first, second;
    std::uint32_t number = 0;
    switch (option) {
      case kSize:
        // The split is at the first 'x', so "800x600x2" leaves "600x2" as the height, which
        // DimensionOption then refuses.
        if (!ParsePair(optarg, 'x', &first, &second))
          UsageError(kProgram, "--size must look like 800x600");
        view.width = DimensionOption("size", first.c_str());
        view.height = DimensionOption("size", second.c_str());
        break;
      case kWidth: view.width = DimensionOption("width", optarg); break;
      case kHeight: view.height = DimensionOption("height", optarg); break;
      case kCenter:
        if (!ParsePair(optarg, ',', &first, &second))
          UsageError(kProgram, "--center must look like -0.75,0.1");
        view.centerX = NumberOption("center", first.c_str());
        view.centerY = NumberOption("center", second.c_str());
        break;
      case kCenterX: view.centerX = NumberOption("center-x", optarg); break;
      case kCenterY: view.centerY = NumberOption("center-y", optarg); break;
      case kViewWidth:
        view.viewWidth = NumberOption("view-width", optarg);
        if (!(view.viewWidth > 0)) UsageError(kProgram, "--view-width must be above 0");
        break;
      case kIterations:
        // 0 is refused because in the view it stands for a limit picked from the zoom; the upper
        // bound keeps the cast to a signed 32-bit number exact.
        if (!ParseUnsigned(optarg, &number) || number == 0 || number > INT32_MAX)
          UsageError(kProgram, "--iterations must be a whole number from 1 to 2147483647");
        view.iterations = static_cast<std::int32_t>(number);
        break;
      case kTitle:
        arguments.title = optarg;
        // The size is in bytes, so a UTF-8 letter outside ASCII uses up two or more of the 79.
        if (arguments.title.size() >= 80) UsageError(kProgram, "--title must be at most 79 bytes");
        break;
      case kOutput:
        arguments.output = optarg;
        if (arguments.output.empty()) UsageError(kProgram, "--output needs a file name");
        break;
      case kThreads:
        // 0 is refused here since that value already means every core.
        if (!ParseUnsigned(optarg, &number) || number == 0 || number > 1024)
          UsageError(kProgram, "--threads must be a whole number from 1 to 1024");
        arguments.threads = number;
        break;
      // Returning at once leaves later options unread and skips the checks below the loop. A bad
      // option placed before --help has already ended the process.
      case kHelp: arguments.help = true; return arguments;
    }
  }
  // The pixel limit has to wait until both dimensions are final, as they may come from separate
  // options. Each can be valid alone and still fail together: 46340x46340 is 2147395600 pixels and
  // passes, 46341x46341 is 2147488281 and does not.
  RefuseLeftoverArguments(kProgram, argc, argv);
  // Ranks and thresholds are signed 32-bit on the pixel-count scale.
  if (static_cast<std::uint64_t>(view.width) * view.height > INT32_MAX)
    UsageError(kProgram, "the picture may hold at most 2147483647 pixels");
  return arguments;
}
