// quorvel-palette: brings GIMP gradients and 256-entry text palettes into a
// boundary file, and takes a boundary file out to a GIMP gradient.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/replace_file.h"
#include "platform/syscalls.h"
#include "tools/command_line.h"
#include "tools/palette/bounds_export.h"
#include "tools/palette/gimp_gradient.h"
#include "tools/palette/gradient_import.h"
#include "tools/palette/palette_arguments.h"
#include "tools/palette/text_palette.h"

namespace {

constexpr const char* kProgram = "quorvel-palette";
// The boundary file holds fractions, not thresholds; any count will do.
constexpr std::uint32_t kTablePixelCount = 1000000;

void PrintHelp() {
  std::printf(
      "Usage: %s [--bands N] INPUT OUTPUT\n"
      "Converts palettes for the boundary table, the way the file names say:\n"
      "\n"
      "  NAME.ggr -> NAME.qvl   GIMP gradient to boundary file (BOUNDS.QVL)\n"
      "  NAME.map -> NAME.qvl   256-color text palette to boundary file\n"
      "  NAME.qvl -> NAME.ggr   boundary file to GIMP gradient\n"
      "\n"
      "  --bands N   bands taken from a .map palette, 1 to 49 (default 16)\n"
      "  --help      show this text\n"
      "\n"
      "A bad input is reported with its file name and line; nothing is written then.\n",
      kProgram);
}

// std::exit does not unwind the stack: destructors of the callers' locals do not run, and a
// descriptor still open is left for the end of the process to close.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

// The word "warning" goes into the text, so it comes after the place: "a.ggr:5: warning: ...".
// Warnings go to stderr and leave the exit status at 0.
void PrintWarnings(const std::string& name, const std::vector<InputProblem>& warnings) {
  for (const InputProblem& warning : warnings) {
    std::fprintf(stderr, "%s\n",
                 DescribeProblem(name, {warning.line, "warning: " + warning.text}).c_str());
  }
}

// Palettes and gradients are a few kilobytes; anything far larger is not one.
constexpr off_t kLargestInput = off_t{16} << 20;

// The whole input, which must be a regular file: opened without blocking, so
// a FIFO cannot hold the tool, and asked through its descriptor.
void OpenInput(const std::string& path, std::istringstream* in) {
  const std::string name = std::string(kProgram) + ": " + path;
  const int fd = gSystemCalls.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) Fail(std::string(kProgram) + ": cannot open " + path + ": " + std::strerror(errno));
  struct stat st;
  if (gSystemCalls.fstat(fd, &st) != 0) Fail(name + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) Fail(name + " is a folder, not a file");
  if (!S_ISREG(st.st_mode)) Fail(name + " is not a regular file");
  if (st.st_size > kLargestInput) Fail(name + " is larger than 16 MB, too large for a palette");
  // The buffer is sized once from fstat, so the loop reads at most that many bytes, even if the
  // file grows meanwhile.
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = gSystemCalls.read(fd, bytes.data() + done, bytes.size() - done);
    // A read interrupted by a signal has transferred nothing and is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(std::string(kProgram) + ": cannot read " + path + ": " + std::strerror(errno));
    // The file ended earlier than its size said; the resize below cuts off the zero bytes that
    // were not filled.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  gSystemCalls.close(fd);
  bytes.resize(done);
  in->str(bytes);
}

// Control characters would break the gradient's one-line name.
std::string GradientNameOf(const std::string& path) {
  // The stem drops the folders and the last extension: "maps/fire.qvl" gives "fire".
  std::string name = std::filesystem::path(path).stem().string();
  for (char& c : name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the letters
    // of a UTF-8 name would turn into spaces.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return name;
}

// An error of 0 means no cause was recorded; EIO then stands in, so that the message does not end
// in the text for success.
[[noreturn]] void FailToWrite(const std::string& path, int error) {
  Fail(std::string(kProgram) + ": cannot write " + path + ": " + std::strerror(error != 0 ? error : EIO));
}

// The program's box names BOUNDS.QVL whatever the file; the tool says it
// itself, with the name given.
void WriteBoundsOrFail(const std::string& path, const BoundaryTable& table) {
  int error = 0;
  if (WriteBoundsFile(path.c_str(), table, &error) != BoundsWrite::Written) FailToWrite(path, error);
}

// The input is read whole and the table finished before the output is touched, so a bad gradient
// ends in Fail with nothing written. Warnings are printed before the write and therefore appear
// even if it fails.
void GradientToBounds(const PaletteArguments& arguments) {
  std::istringstream in;
  OpenInput(arguments.input, &in);
  GimpGradient gradient;
  InputProblem problem;
  if (!ReadGimpGradient(in, &gradient, &problem)) Fail(DescribeProblem(arguments.input, problem));
  BoundaryTable table = {};
  std::vector<InputProblem> warnings;
  GradientToTable(gradient, kTablePixelCount, &table, &warnings);
  PrintWarnings(arguments.input, warnings);
  WriteBoundsOrFail(arguments.output, table);
}

// Unlike the gradient conversions this one has no warnings to print: a palette either reads as 256
// colors or is refused. It is also the only one that uses arguments.bands.
void PaletteToBounds(const PaletteArguments& arguments) {
  std::istringstream in;
  OpenInput(arguments.input, &in);
  TextPalette palette;
  InputProblem problem;
  if (!ReadTextPalette(in, &palette, &problem)) Fail(DescribeProblem(arguments.input, problem));
  BoundaryTable table = {};
  PaletteToTable(palette, arguments.bands, kTablePixelCount, &table);
  WriteBoundsOrFail(arguments.output, table);
}

// Reads the text twice: CheckBoundsText finds problems and fills lines, then the program's reader
// fills the table. Both the table and lines are needed by TableToGradient, so the check cannot be
// left out even for a good file.
void BoundsToGradient(const PaletteArguments& arguments) {
  std::istringstream in;
  OpenInput(arguments.input, &in);
  BoundsLines lines;
  InputProblem problem;
  if (!CheckBoundsText(in, &lines, &problem)) Fail(DescribeProblem(arguments.input, problem));
  BoundaryTable table = {};
  // The lines were checked above, so the program's own reader takes them
  // all, from the very bytes that were checked.
  std::string checked = in.str();
  // The stream reads straight from the buffer of checked, so that string must stay alive and
  // unchanged until fclose. in.str() returned the whole text, however far the check had read.
  std::FILE* stream = fmemopen(checked.data(), checked.size(), "r");
  if (stream == nullptr) Fail(std::string(kProgram) + ": " + std::strerror(errno));
  ReadBoundsFromStream(stream, table, kTablePixelCount);
  std::fclose(stream);
  // table.last is the index of the closing record, and a band needs a record after it to end on;
  // below 1 there is no such pair.
  if (table.last < 1) Fail(arguments.input + ": holds no band to export");
  std::vector<InputProblem> warnings;
  GimpGradient gradient =
      TableToGradient(table, GradientNameOf(arguments.input), lines, &warnings);
  PrintWarnings(arguments.input, warnings);
  std::ostringstream text;
  // The classic locale keeps a point as the decimal sign and leaves digits ungrouped, whatever the
  // global locale is.
  text.imbue(std::locale::classic());
  WriteGimpGradient(text, gradient);
  // The gradient is complete in memory before the file is written, so its length is known and it
  // goes out in one call.
  const std::string bytes = text.str();
  int error = 0;
  if (!WriteWholeFile(arguments.output.c_str(), bytes.data(), bytes.size(), &error))
    FailToWrite(arguments.output, error);
}

}  // namespace

// The conversion functions return only after their output is written and otherwise end the process
// through Fail, so the return after the switch means success.
int main(int argc, char** argv) {
  PaletteArguments arguments;
  std::string error;
  if (!ParsePaletteArguments(argc, argv, &arguments, &error)) UsageError(kProgram, error);
  // This has to come before the switch: with help set, conversion may still hold its default and
  // the file names may be empty.
  if (arguments.help) {
    PrintHelp();
    return 0;
  }
  switch (arguments.conversion) {
    case Conversion::GradientToBounds: GradientToBounds(arguments); break;
    case Conversion::PaletteToBounds: PaletteToBounds(arguments); break;
    case Conversion::BoundsToGradient: BoundsToGradient(arguments); break;
  }
  return 0;
}
