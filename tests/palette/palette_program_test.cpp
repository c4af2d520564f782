// The command line of quorvel-palette: help, usage errors (exit 2, one line,
// nothing written) and inputs that cannot be opened (exit 1).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/palette/palette_test_support.h"

namespace {

constexpr const char* kGradient = "GIMP Gradient\nName: g\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 0\n";

TEST(PaletteProgram, HelpNamesTheConversions) {
  ScratchFolder folder;
  ProgramResult result = RunPalette({"--help"}, folder.path);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out.rfind("Usage: quorvel-palette [--bands N] INPUT OUTPUT\n", 0), 0u);
  for (const char* conversion : {".ggr -> NAME.qvl", ".map -> NAME.qvl", ".qvl -> NAME.ggr"}) {
    EXPECT_NE(result.out.find(conversion), std::string::npos) << conversion;
  }
}

class UsageErrors : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(UsageErrors, ExitTwoWithOneLineAndWriteNothing) {
  ScratchFolder folder;
  WriteWholeFile(folder.path / "g.ggr", kGradient);
  WriteWholeFile(folder.path / "t.qvl", "0.00 1 2 3\n1.00 0 0 0\n");
  ProgramResult result = RunPalette(GetParam(), folder.path);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err.rfind("quorvel-palette: ", 0), 0u) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
}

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

TEST(PaletteProgram, InputThatCannotBeOpenedIsNamed) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path / "folder.ggr");
  for (const char* input : {"missing.ggr", "folder.ggr"}) {
    ProgramResult result = RunPalette({input, "BOUNDS.QVL"}, folder.path);
    EXPECT_EQ(result.exitCode, 1) << input;
    EXPECT_NE(result.err.find(input), std::string::npos) << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path / "BOUNDS.QVL"));
}

TEST(PaletteProgram, OutputThatCannotBeWrittenIsNamed) {
  ScratchFolder folder;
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

TEST(PaletteProgram, ExtensionsInAnyCaseAndTheDashDashSeparator) {
  ScratchFolder folder;
  WriteWholeFile(folder.path / "-odd.GGR", kGradient);
  ProgramResult result = RunPalette({"--", "-odd.GGR", "bounds.QvL"}, folder.path);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  BoundaryTable table = ReadTable(folder.path / "bounds.QvL");
  ASSERT_EQ(table.last, 1);
  EXPECT_EQ(table.records[0].rgbLo, kBlack);
  EXPECT_EQ(table.records[1].rgbLo, kWhite);
}

}  // namespace
