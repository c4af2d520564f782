// The .BMP file byte by byte, and a save that fails or is refused never
// costs the user the file that was there.
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "image/bitmap_file.h"
#include "image/picture.h"
#include "platform/memory.h"
#include "tests/image/dwell_file_fixture.h"
#include "tests/support/as_user.h"
#include "tests/support/fault_injection.h"
#include "tests/support/message_capture.h"

namespace {

// Saves small pictures through WriteBitmapFile and compares the file with a header built by hand
// followed by the pixel rows. MakeRenderedPicture fills the global picture the writer reads,
// MessageCapture collects what the user is shown, and ScopedFaults makes a chosen system call
// fail. The failure tests look at the return value, the messages and what is left in the folder
// together, since a refusal must be reported and still leave the disk as it was. ResetPicture runs
// before and after each test because they share the one picture.
ShownMessage FileError(const char* text) { return {text, "File Error", MB_ICONHAND}; }

class BitmapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPicture();
  }
  void TearDown() override { ResetPicture(); }
  // A rendered picture whose pixel bytes count 1, 2, 3 ... and whose pad bytes are 0.
  void MakeRenderedPicture(std::uint16_t width, std::uint16_t height) {
    ASSERT_EQ(ObtainPictureBlocks(width, height), kLoadOk);
    InitBitmapHeader();
    // Eight bits wide, so the count goes from 255 to 0 in larger pictures; the tests that spell
    // out their bytes use at most 30.
    std::uint8_t next = 1;
    for (std::size_t r = 0; r < height; ++r)
      for (std::size_t i = 0; i < 3u * width; ++i) picture.pixels[r * picture.stride + i] = next++;
    // Set by hand in place of a real rendering, which would overwrite the known bytes.
    picture.rendered = true;
  }
  std::vector<std::uint8_t> BlockBytes() const {
    // The block is a 40-byte info header followed by the padded rows: 40 + 2 * 16 = 72 bytes for a
    // 5 by 2 picture.
    return {picture.bitmap, picture.bitmap + 40 + picture.height * picture.stride};
  }
  MessageCapture messages;
  ScratchFolder folder;
  std::string path = folder / "picture.bmp";
};

// Only the two low bytes of the size and one byte of each dimension are filled in, so this serves
// files up to 65535 bytes and sides up to 255.
std::vector<std::uint8_t> Header(std::uint32_t fileSize, std::uint8_t width, std::uint8_t height) {
  std::vector<std::uint8_t> bytes = {'B', 'M', static_cast<std::uint8_t>(fileSize), static_cast<std::uint8_t>(fileSize >> 8),
                                     0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                     40, 0, 0, 0, width, 0, 0, 0, height, 0, 0, 0, 1, 0, 24, 0};
  // The 30 bytes above end with the bit count; the other 24 bytes of the info header, from the
  // compression field on, must be zero.
  bytes.resize(54, 0);
  return bytes;
}

TEST_F(BitmapFileTest, FiveByTwoHasPaddedRows) {
  MakeRenderedPicture(5, 2);
  ASSERT_TRUE(WriteBitmapFile(path.c_str()));
  // Five pixels take 15 bytes, padded to 16, so the file is 54 + 2 * 16 = 86 bytes.
  std::vector<std::uint8_t> expected = Header(86, 5, 2);
  for (int r = 0; r < 2; ++r) {
    for (int i = 1; i <= 15; ++i) expected.push_back(static_cast<std::uint8_t>(15 * r + i));
    expected.push_back(0);
  }
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(BitmapFileTest, FourByOneAndOneByOne) {
  MakeRenderedPicture(4, 1);
  ASSERT_TRUE(WriteBitmapFile(path.c_str()));
  // Twelve bytes are already a multiple of four, so no pad follows: 54 + 12 = 66.
  std::vector<std::uint8_t> expected = Header(66, 4, 1);
  for (int i = 1; i <= 12; ++i) expected.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(ReadFileBytes(path), expected);

  ResetPicture();
  MakeRenderedPicture(1, 1);
  ASSERT_TRUE(WriteBitmapFile(path.c_str()));
  // Three color bytes and one pad byte: 54 + 4 = 58.
  expected = Header(58, 1, 1);
  expected.insert(expected.end(), {1, 2, 3, 0});
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(BitmapFileTest, FileIsTheHeaderThenTheBlockUnchanged) {
  // Width 6 needs two pad bytes a row, 30000 makes rows of 90000 bytes, and width 0 has no pixel
  // bytes at all.
  for (auto [width, height] : {std::pair<std::uint16_t, std::uint16_t>{6, 5}, {30000, 2}, {0, 3}}) {
    SCOPED_TRACE(width);  // 30000 pixels make rows wider than one 16-bit write
    MakeRenderedPicture(width, height);
    ASSERT_TRUE(WriteBitmapFile(path.c_str()));
    const std::vector<std::uint8_t> file = ReadFileBytes(path);
    // Fatal, because the range below starts 14 bytes into the file.
    ASSERT_EQ(file.size(), 54 + height * StrideOf(width));
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 14, file.end()), BlockBytes());
    ResetPicture();
  }
}

TEST_F(BitmapFileTest, PictureBeyondFourGigabytesIsRefused) {
  MakeRenderedPicture(1, 1);
  // Only the dimensions are enlarged; the block still belongs to a 1 by 1 picture. The refusal
  // must therefore come from the size arithmetic, before any row is read. Cut to 32 bits,
  // 5898240000 would become 1603272704 and look acceptable.
  std::uint8_t* held = picture.bitmap;
  picture.width = 65535;  // 30000 rows of 196608 bytes: 5.9 GB
  picture.height = 30000;
  picture.stride = StrideOf(65535);
  EXPECT_FALSE(WriteBitmapFile(path.c_str()));
  // The true shape is restored before TearDown resets the picture.
  picture.width = picture.height = 1;
  picture.stride = 4;
  EXPECT_EQ(picture.bitmap, held);
  EXPECT_EQ(messages.shown(), std::vector<ShownMessage>{FileError(kBitmapTooLargeText)});
  // An empty folder shows that the refusal came without leaving even an empty file.
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

TEST_F(BitmapFileTest, MissingFolderOrRefusedFileCannotBeCreated) {
  MakeRenderedPicture(2, 2);
  const ShownMessage refusal = FileError(kCannotCreateText);
  EXPECT_FALSE(WriteBitmapFile((folder / "no such folder/picture.bmp").c_str()));
  EXPECT_FALSE(WriteBitmapFile(folder.path().c_str()));  // a folder is not a file
  WriteFileBytes(path, {1, 2, 3});
  // The folder, and the old file opened for writing.
  for (Call call : {Call::Open, Call::Openat}) {
    ScopedFaults faults({call, 1, Fault::Fail, ENOENT});
    EXPECT_FALSE(WriteBitmapFile(path.c_str())) << CallName(call);
  }
  // One message for each refusal: the missing folder, the folder given as a file, and the two
  // injected faults.
  EXPECT_EQ(messages.shown(), std::vector<ShownMessage>(4, refusal));
  // A read-only file in a folder anyone may write, saved by a user who is
  // not root (root may write it): refused, although a rename would work.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Without this the folder's own mode could cause the refusal, and the test would say nothing
  // about the file's.
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  EXPECT_TRUE(AsUnprivilegedUser([&] { return !WriteBitmapFile(path.c_str()); }));
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"picture.bmp"});
}

TEST_F(BitmapFileTest, FailedWritesKeepTheOldFileByteForByte) {
  MakeRenderedPicture(1500, 300);
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  int writes = 0;
  {
    // With no fault planned this only counts calls. The old file is in place first, so the counted
    // save replaces a file just as the failing ones try to.
    ScopedFaults counting;
    WriteFileBytes(path, old);
    ASSERT_TRUE(WriteBitmapFile(path.c_str()));
    writes = counting.Count(Call::Write);
  }
  ASSERT_GE(writes, 3);  // the two headers and the rows
  struct Plan {
    Call call;
    int nth;
    Fault fault;
  };
  std::vector<Plan> plans;
  for (int nth = 1; nth <= writes; ++nth) {
    plans.push_back({Call::Write, nth, Fault::Fail});
    // A write that returns 0 makes no progress and sets no error, so it has to end the save rather
    // than be retried forever.
    plans.push_back({Call::Write, nth, Fault::ZeroWrite});
  }
  // The new file's sync, its link to a name, the rename over the old one.
  plans.push_back({Call::Fsync, 1, Fault::Fail});
  plans.push_back({Call::Linkat, 1, Fault::Fail});
  plans.push_back({Call::Renameat, 1, Fault::Fail});
  for (const Plan& plan : plans) {
    SCOPED_TRACE(testing::Message() << CallName(plan.call) << " #" << plan.nth);
    // Put back for each plan, so that damage done under one plan cannot show up under the next.
    WriteFileBytes(path, old);
    messages.Clear();
    // Armed after the old file is written, so that nth counts from the start of the save.
    ScopedFaults faults({plan.call, plan.nth, plan.fault});
    EXPECT_FALSE(WriteBitmapFile(path.c_str()));
    // Proves the planned call was reached; otherwise a save failing for another reason could pass.
    EXPECT_TRUE(faults.Fired());
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(messages.shown(), std::vector<ShownMessage>{FileError(kBitmapWriteFailedText)});
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"picture.bmp"});
  }
  EXPECT_EQ(GlobalBlocksHeld(), 2u);  // the picture is untouched
}

TEST_F(BitmapFileTest, LinksAndPermissionBitsAreKept) {
  MakeRenderedPicture(3, 2);
  const std::string target = folder / "target.bmp";
  const std::string linkPath = folder / "link.bmp";
  const std::string second = folder / "second-name.bmp";
  WriteFileBytes(target, {9});
  // Differs from the 0644 a new file gets under the common umask 022, so a lost mode would show.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(symlink("target.bmp", linkPath.c_str()), 0);
  ASSERT_TRUE(WriteBitmapFile(linkPath.c_str()));
  struct stat st;
  ASSERT_EQ(lstat(linkPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Three pixels take 9 bytes, padded to 12, in two rows: 78 bytes in all.
  EXPECT_EQ(ReadFileBytes(target).size(), 54 + 2 * 12u);

  // Added only now, so the first save meets a file with one name and the second a file with two.
  ASSERT_EQ(link(target.c_str(), second.c_str()), 0);
  // Changes the first pixel byte from 1, at offset 54 in the file, so the second save can be told
  // from the first.
  picture.pixels[0] = 0xEE;
  ASSERT_TRUE(WriteBitmapFile(second.c_str()));
  EXPECT_EQ(ReadFileBytes(target)[54], 0xEE);  // written in place: both names see it
  ASSERT_EQ(stat(second.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
}

}  // namespace
