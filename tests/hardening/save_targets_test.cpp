// Where the user's files get written: a folder that does not exist, symbolic
// links, hard links, permission bits, and targets that are not files at all.
// Both writers the user can reach, Write BOUNDS.QVL and Save, go through the
// same cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "image/bitmap_file.h"
#include "image/png_file.h"
#include "image/picture.h"
#include "image/render.h"
#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/memory.h"
#include "tests/support/message_capture.h"
#include "tests/support/dwell_file_bytes.h"
#include "tests/support/scratch_folder.h"

namespace {

// Runs each writer against each target: a folder is prepared, the writer is called with the chosen
// path, and the result, the messages and what is left in the folder are compared with what the
// target expects. SetUp first loads and renders a small picture into the shared global, then lets
// the same writer save once in a second folder; those bytes are the expected contents wherever the
// write should succeed. A target's make runs before the write and its check after it, both on the
// same folder.
struct Writer {
  const char* name;
  bool (*write)(const char* path);
  const char* cannotCreateText;
};

bool WriteTable(const char* path) {
  // Built afresh on each call, so the reference write and the write under test start from the same
  // table and can be compared byte for byte.
  BoundaryTable table{};
  SetDefaultTable(table, 1000);
  // A nonzero stripe brings the record's alternate colors into the file as well.
  table.records[1].stripe = 9;
  return WriteBoundsTo(path, table);
}

bool WriteBitmap(const char* path) { return WriteBitmapFile(path); }
bool WritePng(const char* path) { return WritePicturePng(path); }

const Writer kWriters[] = {
    {"Bounds", WriteTable, kBoundsOpenForWriteMessage},
    {"Bitmap", WriteBitmap, kCannotCreateText},
    {"Png", WritePng, kCannotCreateText},
};

struct Target {
  const char* name;
  // Prepares the folder and returns the path the user chose.
  std::function<std::string(const ScratchFolder&)> make;
  // True demands silence and the plain bytes at the path; false demands exactly one message, the
  // writer's cannotCreateText.
  bool written;
  // Further checks, given the folder and the bytes a plain write produces.
  std::function<void(const ScratchFolder&, const std::string&)> check;
};

// googletest finds these by argument lookup, so a failure prints the name instead of the struct's
// raw bytes.
void PrintTo(const Writer& w, std::ostream* out) { *out << w.name; }
void PrintTo(const Target& t, std::ostream* out) { *out << t.name; }

const std::string kOld = "what the user had before";

// With followLinks false the link itself is examined; stat would report the type of its target,
// and S_ISLNK could not hold.
struct stat StatOf(const std::string& path, bool followLinks = true) {
  struct stat st {};
  int rc = followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
  EXPECT_EQ(rc, 0) << path;
  return st;
}

const Target kTargets[] = {
    {"FolderThatDoesNotExist", [](const ScratchFolder& f) { return f / "missing/out"; }, false,
     [](const ScratchFolder& f, const std::string&) { EXPECT_FALSE(Exists(f / "missing")); }},
    {"SymbolicLinkToAFile",
     [](const ScratchFolder& f) {
       mkdir((f / "real").c_str(), 0755);
       WriteFile(f / "real/target", kOld);
       // A relative link resolves from the folder that holds it, not from the working directory,
       // so this one leads to real/target under f.
       EXPECT_EQ(symlink("real/target", (f / "link").c_str()), 0);
       return f / "link";
     },
     true,
     [](const ScratchFolder& f, const std::string& written) {
       EXPECT_TRUE(S_ISLNK(StatOf(f / "link", false).st_mode)) << "the link was replaced";
       EXPECT_EQ(ReadFile(f / "real/target"), written);
       // The exact listing catches a leftover of any name beside the link's target; the sweep in
       // the test body looks only for ".tmp".
       EXPECT_EQ(ListFolder(f / "real"), std::vector<std::string>{"target"});
     }},
    {"SymbolicLinkToAFileNotYetThere",
     [](const ScratchFolder& f) {
       mkdir((f / "real").c_str(), 0755);
       // The link dangles until the write, which must create real/new through it.
       EXPECT_EQ(symlink("real/new", (f / "link").c_str()), 0);
       return f / "link";
     },
     true,
     [](const ScratchFolder& f, const std::string& written) {
       EXPECT_TRUE(S_ISLNK(StatOf(f / "link", false).st_mode));
       EXPECT_EQ(ReadFile(f / "real/new"), written);
     }},
    {"SymbolicLinkIntoAMissingFolder",
     [](const ScratchFolder& f) {
       EXPECT_EQ(symlink("nowhere/x", (f / "link").c_str()), 0);
       return f / "link";
     },
     false, nullptr},
    {"LoopOfSymbolicLinks",
     [](const ScratchFolder& f) {
       // a leads to b and b back to a, so the path never resolves to a file.
       EXPECT_EQ(symlink("b", (f / "a").c_str()), 0);
       EXPECT_EQ(symlink("a", (f / "b").c_str()), 0);
       return f / "a";
     },
     false, nullptr},
    {"FileWithAnotherHardLink",
     [](const ScratchFolder& f) {
       WriteFile(f / "a", kOld);
       EXPECT_EQ(link((f / "a").c_str(), (f / "b").c_str()), 0);
       return f / "a";
     },
     true,
     [](const ScratchFolder& f, const std::string& written) {
       // Renaming a new file over a would give it another inode and leave b with the old text, so
       // the inode, the link count and b's contents are all checked.
       struct stat a = StatOf(f / "a"), b = StatOf(f / "b");
       EXPECT_EQ(a.st_ino, b.st_ino) << "the hard links were split";
       EXPECT_EQ(a.st_nlink, 2u);
       EXPECT_EQ(ReadFile(f / "b"), written);
     }},
    {"PermissionBitsKept",
     [](const ScratchFolder& f) {
       WriteFile(f / "kept", kOld);
       // Set by chmod because a creation mode is cut by the umask. 0604 also differs from the 0644
       // a new file gets under the common umask 022.
       chmod((f / "kept").c_str(), 0604);
       return f / "kept";
     },
     true,
     [](const ScratchFolder& f, const std::string&) {
       EXPECT_EQ(StatOf(f / "kept").st_mode & 07777, 0604u);
     }},
    {"NewFileTakesTheUsualMode", [](const ScratchFolder& f) { return f / "fresh"; }, true,
     [](const ScratchFolder& f, const std::string&) {
       // The umask can only be read by setting it, so it is put back at once. With 022 the
       // expected mode is 0644.
       mode_t mask = umask(0);
       umask(mask);
       EXPECT_EQ(StatOf(f / "fresh").st_mode & 07777, 0666u & ~mask);
     }},
    {"SymbolicLinkToAFifo",
     [](const ScratchFolder& f) {
       // Opening a FIFO for writing normally waits for a reader, and there is none here.
       EXPECT_EQ(mkfifo((f / "fifo").c_str(), 0644), 0);
       EXPECT_EQ(symlink("fifo", (f / "link").c_str()), 0);
       return f / "link";
     },
     false,
     [](const ScratchFolder& f, const std::string&) {
       EXPECT_TRUE(S_ISFIFO(StatOf(f / "fifo", false).st_mode));
     }},
    {"Folder",
     [](const ScratchFolder& f) {
       mkdir((f / "folder").c_str(), 0755);
       return f / "folder";
     },
     false,
     [](const ScratchFolder& f, const std::string&) {
       EXPECT_TRUE(S_ISDIR(StatOf(f / "folder").st_mode));
       EXPECT_TRUE(ListFolder(f / "folder").empty());
     }},
};

class SaveTargets : public testing::TestWithParam<std::tuple<Writer, Target>> {
 protected:
  void SetUp() override {
    // Release before reset: assigning an empty Picture first would lose the blocks the old one
    // holds. The picture is global, so state would otherwise pass from case to case.
    ReleasePicture();
    picture = Picture{};
    WriteFile(folder_ / "pic.mat", DwellFileBytes(3, 2, "targets", {1, 2, 3, 4, 5, 6}));
    // Nothing creates none.qvl, so the load has to succeed without a boundary file.
    ASSERT_EQ(ReadFilesFrom((folder_ / "pic.mat").c_str(), (folder_ / "none.qvl").c_str()), kLoadOk);
    RenderPicture();
    // What a plain write gives, made in a folder of its own.
    ASSERT_TRUE(std::get<0>(GetParam()).write((reference_ / "plain").c_str()));
    plain_ = ReadFile(reference_ / "plain");
  }
  void TearDown() override {
    ReleasePicture();
    picture = Picture{};
  }
  // Kept apart from folder_ so that the plain file never shows up in the listings of the case.
  ScratchFolder reference_;
  ScratchFolder folder_;
  std::string plain_;
};

TEST_P(SaveTargets, KeepWhatTheUserSetUp) {
  const auto& [writer, target] = GetParam();
  // Capturing starts after SetUp, so only messages from here on are counted.
  MessageCapture messages;
  // The picture's own files are not part of the case.
  unlink((folder_ / "pic.mat").c_str());
  std::string path = target.make(folder_);
  alarm(20);  // a FIFO must never block the writer
  bool written = writer.write(path.c_str());
  // Cancelled at once, or a pending SIGALRM could kill the process during later checks.
  alarm(0);
  EXPECT_EQ(written, target.written);
  if (target.written) {
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(ReadFile(path), plain_);
  } else {
    // Must be fatal, since the lines below index the first message.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, writer.cannotCreateText);
    EXPECT_EQ(messages.shown()[0].caption, kFileErrorCaption);
    EXPECT_EQ(messages.shown()[0].style, MB_ICONHAND);
  }
  // No temporary file stays behind anywhere in the folder.
  for (const std::string& name : ListFolder(folder_.path())) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
  // Some targets have no check, and calling an empty std::function throws.
  if (target.check) target.check(folder_, plain_);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTargets, testing::Combine(testing::ValuesIn(kWriters), testing::ValuesIn(kTargets)),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, which gives names such as
      // Png_Folder.
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
