// The command line of quorvel-palette: help, usage errors (exit 2, one line,
// nothing written) and inputs that cannot be opened (exit 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/palette/palette_test_support.h"

namespace {

// Runs the built tool in a scratch folder for each test and judges it from outside, by exit code,
// printed text and the files left behind. Exit 2 stands for a command line that makes no sense and
// exit 1 for a file that fails, so each test prepares everything except the one thing it wants
// refused. Most inputs are written by the test itself, and this constant is the smallest valid
// gradient: one linear segment from black to white, which becomes a single band.
constexpr const char* kGradient = "GIMP Gradient\nName: g\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 0\n";

// Help counts as success and goes to standard output, with the usage line as its very first text.
TEST(PaletteProgram, HelpNamesTheConversions) {
  ProgramFolder folder;
  ProgramResult result = RunPalette({"--help"}, folder.path);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out.rfind("Usage: quorvel-palette [--bands N] INPUT OUTPUT\n", 0), 0u);
  for (const char* conversion : {".ggr -> NAME.qvl", ".map -> NAME.qvl", ".qvl -> NAME.ggr"}) {
    EXPECT_NE(result.out.find(conversion), std::string::npos) << conversion;
  }
}

// The parameter is the whole argument list, passed to the tool as it stands.
class UsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

// Both inputs are valid and present, so a refusal can come only from the arguments.
TEST_P(UsageErrors, ExitTwoWithOneLineAndWriteNothing) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "g.ggr", kGradient);
  WriteWholeFile(folder.path / "t.qvl", "0.00 1 2 3\n1.00 0 0 0\n");
  ProgramResult result = RunPalette(GetParam(), folder.path);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err.rfind("quorvel-palette: ", 0), 0u) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  // Counting all entries catches an output under any name, including a temporary one; the two
  // expected are the inputs written above.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
}

// Covers too few and too many paths, an unknown option, pairs of extensions with no conversion,
// --bands with a gradient, and --bands without its value. The file g.png does not exist, yet exit
// 2 is expected: the extension is judged before the file is opened.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrors,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"g.ggr"},
                      std::vector<std::string>{"g.ggr", "a.qvl", "b.qvl"},
                      std::vector<std::string>{"--colors", "g.ggr", "a.qvl"},
                      std::vector<std::string>{"g.ggr", "a.ggr"},
                      std::vector<std::string>{"g.ggr", "a.bmp"},
                      std::vector<std::string>{"t.qvl", "a.qvl"},
                      std::vector<std::string>{"g.png", "a.qvl"},
                      std::vector<std::string>{"--bands", "8", "g.ggr", "a.qvl"},
                      std::vector<std::string>{"g.ggr", "a.qvl", "--bands"}));

// Refused at once, before a byte is read: a FIFO that no one writes must not
// hold the tool, a sparse gigabyte must not be read.
TEST(PaletteProgram, InputThatCannotBeOpenedIsNamed) {
  ProgramFolder folder;
  // Every bad input carries a supported extension, so the command line is accepted and the refusal
  // comes from the file itself.
  std::filesystem::create_directory(folder.path / "folder.ggr");
  ASSERT_EQ(mkfifo((folder.path / "fifo.map").c_str(), 0600), 0);
  {
    std::FILE* sparse = std::fopen((folder.path / "sparse.map").c_str(), "w");
    ASSERT_NE(sparse, nullptr);
    // Extending an empty file leaves a hole, so it reports a size of 2^30 bytes, far over the 16
    // MB limit, while taking almost no disk space.
    ASSERT_EQ(ftruncate(fileno(sparse), off_t{1} << 30), 0);
    std::fclose(sparse);
  }
  const std::pair<const char*, const char*> cases[] = {
      {"missing.ggr", "cannot open missing.ggr"},
      {"folder.ggr", "folder.ggr is a folder, not a file"},
      {"fifo.map", "fifo.map is not a regular file"},
      {"sparse.map", "sparse.map is larger than 16 MB"},
  };
  for (const auto& [input, said] : cases) {
    ProgramResult result = RunPalette({input, "BOUNDS.QVL"}, folder.path);
    EXPECT_EQ(result.exitCode, 1) << input;
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
  }
  // One check after the loop is enough, because all the runs name the same output.
  EXPECT_FALSE(std::filesystem::exists(folder.path / "BOUNDS.QVL"));
}

// A line is read only up to a fixed length; the one too long is named.
TEST(PaletteProgram, LineTooLongIsNamed) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "zeros.map", std::string(1 << 20, '\0'));
  WriteWholeFile(folder.path / "long.ggr", "GIMP Gradient\nName: " + std::string(5000, 'n') + "\n1\n");
  // The limit depends on the format: boundary files allow 79 characters where the other two allow
  // 4096. The line consists only of spaces, so length alone must get it refused.
  WriteWholeFile(folder.path / "long.qvl", "0.00 1 2 3\n" + std::string(100000, ' ') + "\n");
  const std::pair<const char*, const char*> cases[] = {
      {"zeros.map", "zeros.map:1: line longer than 4096 characters"},
      {"long.ggr", "long.ggr:2: line longer than 4096 characters"},
      {"long.qvl", "long.qvl:2: line longer than 79 characters"},
  };
  for (const auto& [input, said] : cases) {
    // The output needs the extension of the opposite format; otherwise the run would end as a
    // usage error before any line is read.
    const std::string output = std::string(input).ends_with(".qvl") ? "out.ggr" : "out.qvl";
    ProgramResult result = RunPalette({input, output}, folder.path);
    EXPECT_EQ(result.exitCode, 1) << input;
    // Compared whole: just one line, starting with the input's name and not with the program's.
    EXPECT_EQ(result.err, std::string(said) + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path / output));
  }
}

// Tries both directions, a boundary file and a gradient as output. The inputs are valid and the
// target folder does not exist, so only writing can fail, and that is exit 1, not a usage error.
TEST(PaletteProgram, OutputThatCannotBeWrittenIsNamed) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "g.ggr", kGradient);
  WriteWholeFile(folder.path / "t.qvl", "0.00 1 2 3\n1.00 1 2 3\n");
  for (auto [input, output] : {std::pair{"g.ggr", "no/such/folder/BOUNDS.QVL"},
                               std::pair{"t.qvl", "no/such/folder/out.ggr"}}) {
    ProgramResult result = RunPalette({input, output}, folder.path);
    EXPECT_EQ(result.exitCode, 1) << output;
    EXPECT_EQ(result.err.rfind(std::string("quorvel-palette: cannot write ") + output, 0), 0u)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// Without the separator the leading dash would make the input look like an option. Mixed case in
// both names shows that the conversion is chosen without regard to case.
TEST(PaletteProgram, ExtensionsInAnyCaseAndTheDashDashSeparator) {
  ProgramFolder folder;
  WriteWholeFile(folder.path / "-odd.GGR", kGradient);
  ProgramResult result = RunPalette({"--", "-odd.GGR", "bounds.QvL"}, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  BoundaryTable table = ReadTable(folder.path / "bounds.QvL");
  ASSERT_EQ(table.last, 1);
  EXPECT_EQ(table.records[0].rgbLo, kBlack);
  EXPECT_EQ(table.records[1].rgbLo, kWhite);
}

}  // namespace
