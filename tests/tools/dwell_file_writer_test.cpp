// The dwell matrix file as quorvel-dwells writes it.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/fault_injection.h"
#include "tests/tools/run_program.h"
#include "tools/dwell_file_writer.h"

namespace {

// Lays the number out lowest byte first, whatever the host's byte order: Word(20) is the bytes 14
// 00 00 00 in hex.
std::string Word(std::uint32_t v) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
  return bytes;
}

TEST(WriteDwellFile, HeaderTitleThenValuesInStoredOrder) {
  ProgramFolder folder;
  // The four bytes of 0x01020304 all differ, so a swapped byte order shows; -2 and INT32_MIN show
  // that negative values are stored unchanged.
  const std::int32_t values[] = {1, -2, 3, 0x01020304, INT32_MIN, 6};
  std::string error;
  std::string path = (folder.path / "ODWELLS.MAT").string();
  ASSERT_TRUE(WriteDwellFile(path.c_str(), 2, 3, "Hi", values, &error)) << error;
  // Height 3 comes before width 2, and the last word is the title's length. Nothing pads the
  // title, so the values start at byte 20 + 2 = 22.
  std::string expected = Word(20) + Word(3) + Word(2) + Word(0) + Word(2) + "Hi";
  for (std::int32_t v : values) expected += Word(static_cast<std::uint32_t>(v));
  EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(WriteDwellFile, RefusesDimensionsTheFormatCannotHold) {
  ProgramFolder folder;
  std::string path = (folder.path / "big.mat").string();
  std::string error;
  const std::int32_t value = 1;
  // There is a single value behind the pointer, so the width must be refused before the values are
  // read.
  EXPECT_FALSE(WriteDwellFile(path.c_str(), 65536, 1, "", &value, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WriteDwellFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  ProgramFolder folder;
  std::filesystem::path path = folder.path / "ODWELLS.MAT";
  WriteWholeFile(path, "old contents");
  const std::int32_t values[] = {1, 2, 3, 4};
  for (Fault fault : {Fault::Fail, Fault::ZeroWrite}) {
    // Fired() below requires the writer to reach a third Write call. If it came to make fewer,
    // this upper limit would have to follow.
    for (int nth = 1; nth <= 3; ++nth) {
      std::string error;
      bool written;
      {
        // The inner block ends the faults, so the real table is back before the checks on the
        // folder.
        ScopedFaults faults({Call::Write, nth, fault});
        written = WriteDwellFile(path.c_str(), 2, 2, "T", values, &error);
        ASSERT_TRUE(faults.Fired()) << nth;
      }
      EXPECT_FALSE(written) << nth;
      EXPECT_EQ(ReadWholeFile(path), "old contents");
      // One entry is the old file itself; a temporary left behind would make it two.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path),
                              std::filesystem::directory_iterator()), 1);
    }
  }
}

TEST(WriteDwellFile, MissingFolderIsReported) {
  ProgramFolder folder;
  std::string path = (folder.path / "no" / "such.mat").string();
  std::string error;
  const std::int32_t value = 1;
  EXPECT_FALSE(WriteDwellFile(path.c_str(), 1, 1, "", &value, &error));
  EXPECT_NE(error.find("such.mat"), std::string::npos);
}

}  // namespace
