// quorvel-dwells run as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/tools/run_program.h"
#include "tools/mandelbrot.h"
#include "tools/rank_scale.h"

namespace {

const std::string kDwells = QUORVEL_DWELLS_EXE;

// Builds the number from its highest byte down, so 07 00 00 00 gives 7. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended over the others. The caller must see to it
// that four bytes exist at offset.
std::uint32_t WordAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return v;
}

TEST(DwellsProgram, WritesRankScaledViewWithTitle) {
  ProgramFolder folder;
  ProgramResult run = RunProgram(kDwells, {"--size", "7x5", "--center", "-0.75,0.1",
                                           "--view-width", "0.5", "--iterations", "200",
                                           "--title", "Valley"}, folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
  std::string bytes = ReadWholeFile(folder.path / "ODWELLS.MAT");
  // 20 header bytes, 6 of title and 35 values of 4 bytes make 166. This is an ASSERT because the
  // reads and the memcpy below rely on that size.
  ASSERT_EQ(bytes.size(), 20u + 6 + 7 * 5 * 4);
  EXPECT_EQ(WordAt(bytes, 0), 20u);
  EXPECT_EQ(WordAt(bytes, 4), 5u);  // height before width
  EXPECT_EQ(WordAt(bytes, 8), 7u);
  EXPECT_EQ(WordAt(bytes, 12), 0u);
  // The length 10 is given because the literal holds zero bytes, at which the string would
  // otherwise end.
  EXPECT_EQ(bytes.substr(16, 10), std::string("\x06\0\0\0Valley", 10));

  std::vector<std::int32_t> expected =
      ComputeEscapeCounts({7, 5, -0.75, 0.1, 0.5, 200}, 1);
  // The file holds ranks, not raw escape counts, so the same scaling is applied to the expected
  // values.
  RankScale(expected.data(), expected.size());
  std::vector<std::int32_t> stored(35);
  // The values start at 20 + 6 = 26, which is not a multiple of 4, so they are copied out rather
  // than read through an int32 pointer. The copy takes the host to be little-endian, as the file
  // is.
  std::memcpy(stored.data(), bytes.data() + 26, 35 * 4);
  EXPECT_EQ(stored, expected);
  // Keeps the comparison from passing on a view without detail, where every value would be 0 or 1.
  EXPECT_GT(*std::max_element(stored.begin(), stored.end()), 1);
}

TEST(DwellsProgram, SeparateOptionsAndOutputName) {
  ProgramFolder folder;
  ProgramResult run = RunProgram(kDwells, {"--width", "3", "--height", "2", "--center-x", "0.3",
                                           "--center-y", "0", "--output", "small.mat"},
                                 folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string bytes = ReadWholeFile(folder.path / "small.mat");
  EXPECT_EQ(WordAt(bytes, 4), 2u);
  EXPECT_EQ(WordAt(bytes, 8), 3u);
  // --output replaces the default name; it doesn't add a second file.
  EXPECT_FALSE(std::filesystem::exists(folder.path / "ODWELLS.MAT"));
}

TEST(DwellsProgram, UsageErrorsExitTwoWithOneLine) {
  ProgramFolder folder;
  // In the last case each side fits in 16 bits, but together they make 4,294,836,225 values, so
  // the product needs a check of its own.
  const std::vector<std::vector<std::string>> cases = {
      {"--size", "800"}, {"--size", "0x5"}, {"--width", "70000"}, {"--center", "1"},
      {"--center-x", "abc"}, {"--view-width", "-1"}, {"--iterations", "0"},
      {"--title", std::string(80, 't')}, {"--bogus"}, {"--output"}, {"extra"},
      {"--size", "65535x65535"},
  };
  for (const auto& args : cases) {
    ProgramResult run = RunProgram(kDwells, args, folder.path);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    // One newline means one message, with no usage text after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // Checked once after the loop: the cases share the folder, so a file written by one of them
  // would still be here.
  EXPECT_FALSE(std::filesystem::exists(folder.path / "ODWELLS.MAT"));
}

TEST(DwellsProgram, HelpAndUnwritableOutput) {
  ProgramFolder folder;
  ProgramResult help = RunProgram(kDwells, {"--help"}, folder.path);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--view-width"), std::string::npos);

  ProgramResult run = RunProgram(kDwells, {"--size", "2x2", "--output", "no/such/x.mat"},
                                 folder.path);
  // A file that can't be written exits 1, apart from the 2 of a usage error.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("x.mat"), std::string::npos);
}

TEST(DwellsProgram, ProgressLineOnATerminal) {
  const std::string script = "/usr/bin/script";
  if (!std::filesystem::exists(script)) GTEST_SKIP() << "util-linux script is not installed";
  ProgramFolder folder;
  // script gives the program a terminal and copies what it printed there.
  ProgramResult run = RunProgram(
      script, {"-qec", "'" + kDwells + "' --size 40x30 --iterations 100", "/dev/null"}, folder.path);
  // With -e, script exits with the code of the command it ran, so this checks quorvel-dwells too.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The terminal carries both of the program's output streams, so the progress line arrives in
  // script's standard output. The carriage return is what redraws it in place.
  EXPECT_NE(run.out.find("\rComputing 100%"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(folder.path / "ODWELLS.MAT"));
}

}  // namespace
