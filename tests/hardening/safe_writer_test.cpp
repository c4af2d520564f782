// The safe writer where other users and other processes are involved: saves
// by an unprivileged user (a child process that drops to a fixed uid, since
// root passes every permission check), a temporary swapped for a link while
// the save runs, a save killed half way, and names the file system allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/boundary_file.h"
#include "model/boundary_table.h"
#include "platform/replace_file.h"
#include "tests/support/as_user.h"
#include "tests/support/fault_injection.h"
#include "tests/support/message_capture.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr uid_t kUser = kTestUser;
constexpr uid_t kOtherUser = 65533;
constexpr gid_t kUserGroup = kTestUserGroup;
constexpr gid_t kSharedGroup = 4242;

const std::string kOld = "0.00 1 2 3\n1.00 4 5 6\n";

BoundaryTable NewTable() {
  BoundaryTable table{};
  SetDefaultTable(table, 1000);
  return table;
}

// The user's save, as the Write command makes it; says why when it fails.
bool SaveTable(const std::string& path) {
  int error = 0;
  if (WriteBoundsFile(path.c_str(), NewTable(), &error) == BoundsWrite::Written) return true;
  std::fprintf(stderr, "save of %s: %s\n", path.c_str(), std::strerror(error));
  return false;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

void MakeFolder(const std::string& path, mode_t mode, uid_t owner = 0, gid_t group = 0) {
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
  ASSERT_EQ(chown(path.c_str(), owner, group), 0);
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

void MakeFile(const std::string& path, mode_t mode, uid_t owner, gid_t group) {
  WriteFile(path, kOld);
  ASSERT_EQ(chown(path.c_str(), owner, group), 0);
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

class UnprivilegedSave : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make files of other users and drop to one";
    // A container may map no such users.
    const std::string probe = folder_ / "probe";
    WriteFile(probe, "");
    if (chown(probe.c_str(), kOtherUser, kSharedGroup) != 0 || chown(probe.c_str(), kUser, kUserGroup) != 0)
      GTEST_SKIP() << "the test users are not mapped here";
    unlink(probe.c_str());
    // The child must reach the folders below.
    ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
  }
  ScratchFolder folder_;
  const std::string newText_ = BoundsFileText(NewTable());
};

// The old way made its temporary beside the file and was refused here.
TEST_F(UnprivilegedSave, WritableFileInAFolderTheUserCannotWrite) {
  const std::string folder = folder_ / "read-only";
  const std::string path = folder + "/BOUNDS.QVL";
  MakeFolder(folder, 0555);
  MakeFile(path, 0666, 0, 0);
  const ino_t inode = StatOf(path).st_ino;
  ASSERT_TRUE(AsUser(kUser, kUserGroup, {}, [&] { return SaveTable(path); }));
  EXPECT_EQ(ReadFile(path), newText_);
  EXPECT_EQ(StatOf(path).st_ino, inode) << "written in place";
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"BOUNDS.QVL"});
}

// A sticky folder lets no one rename over another user's file.
TEST_F(UnprivilegedSave, AnotherUsersWritableFileInAStickyFolder) {
  const std::string folder = folder_ / "sticky";
  const std::string path = folder + "/BOUNDS.QVL";
  MakeFolder(folder, 01777);
  MakeFile(path, 0666, kOtherUser, kOtherUser);
  ASSERT_TRUE(AsUser(kUser, kUserGroup, {}, [&] { return SaveTable(path); }));
  EXPECT_EQ(ReadFile(path), newText_);
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherUser);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"BOUNDS.QVL"});
}

TEST_F(UnprivilegedSave, RootKeepsTheUsersOwnerGroupAndMode) {
  const std::string folder = folder_ / "home";
  const std::string path = folder + "/BOUNDS.QVL";
  MakeFolder(folder, 0755, kUser, kUserGroup);
  MakeFile(path, 0640, kUser, kUserGroup);
  ASSERT_TRUE(SaveTable(path));
  EXPECT_EQ(ReadFile(path), newText_);
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, kUser);
  EXPECT_EQ(st.st_gid, kUserGroup);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A member of the file's group may write it but cannot give a new file to
// its owner: the file is written in place and stays the owner's.
TEST_F(UnprivilegedSave, GroupMemberKeepsASharedFilesOwner) {
  const std::string folder = folder_ / "shared";
  const std::string path = folder + "/BOUNDS.QVL";
  MakeFolder(folder, 02775, 0, kSharedGroup);
  MakeFile(path, 0664, kOtherUser, kSharedGroup);
  ASSERT_TRUE(AsUser(kUser, kUserGroup, {kSharedGroup}, [&] { return SaveTable(path); }));
  EXPECT_EQ(ReadFile(path), newText_);
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kSharedGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"BOUNDS.QVL"});
}

TEST_F(UnprivilegedSave, ReadOnlyFileOfAnotherUserIsRefused) {
  const std::string folder = folder_ / "open";
  const std::string path = folder + "/BOUNDS.QVL";
  MakeFolder(folder, 01777);
  MakeFile(path, 0644, kOtherUser, kOtherUser);
  EXPECT_FALSE(AsUser(kUser, kUserGroup, {}, [&] { return SaveTable(path); }));
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"BOUNDS.QVL"});
}

// ---- a temporary swapped for a link -------------------------------------

std::string TemporaryIn(const std::string& folder) {
  for (const std::string& name : ListFolder(folder)) {
    if (name.rfind(".qv-", 0) == 0) return name;
  }
  return "";
}

// In a folder that others can write, another user replaces the temporary
// with a link to a file of their choice while the save runs. The writer
// works through its descriptor and checks the name before the rename, so
// the link's target is never written, never changes mode, and the save
// fails with the old file as it was.
TEST(TemporarySwappedForALink, TheLinksTargetIsUntouched) {
  struct Case {
    const char* name;
    bool withoutTmpfile;
    Call swapAfter;  // the call after which the temporary has a name
  };
  const Case cases[] = {
      {"named temporary, swapped after its create", true, Call::Openat},
      {"unnamed temporary, swapped after its link", false, Call::Linkat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    MessageCapture messages;
    const std::string victim = folder / "secret";
    WriteFile(victim, "root only\n");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    WriteFile(folder / kBoundsFileName, kOld);
    bool swapped = false;
    bool written = true;
    {
      FaultPlan plan;
      plan.withoutTmpfile = c.withoutTmpfile;
      ScopedFaults faults(plan);
      faults.AfterCall(c.swapAfter, [&] {
        const std::string temporary = TemporaryIn(folder.path());
        if (temporary.empty()) return false;
        const std::string at = folder / temporary;
        swapped = unlink(at.c_str()) == 0 && symlink(victim.c_str(), at.c_str()) == 0;
        return true;
      });
      written = WriteBoundsTo(kBoundsFileName, NewTable());
    }
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(written);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, kBoundsWriteFailedMessage);
    EXPECT_EQ(ReadFile(victim), "root only\n");
    EXPECT_EQ(StatOf(victim).st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(folder / kBoundsFileName), kOld);
    EXPECT_TRUE(S_ISREG(StatOf(folder / kBoundsFileName).st_mode));
    EXPECT_EQ(ListFolder(folder.path()), (std::vector<std::string>{kBoundsFileName, "secret"}));
  }
}

// ---- a save killed half way ---------------------------------------------

TEST(KilledSave, LeavesNoTemporaryWhereTheFileSystemHasUnnamedFiles) {
  ScratchFolder folder;
  const std::string path = folder / "picture.bmp";
  WriteFile(path, "the old picture");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    SafeWrite write;
    char anonymous = 'n';
    if (BeginSafeWrite(path.c_str(), &write)) {
      const std::vector<char> bytes(1 << 20, 'x');
      SafeWriteBytes(&write, bytes.data(), bytes.size());
      anonymous = write.anonymous ? 'y' : 'n';
    }
    (void)!::write(report[1], &anonymous, 1);
    raise(SIGKILL);
  }
  close(report[1]);
  char anonymous = '?';
  ASSERT_EQ(read(report[0], &anonymous, 1), 1);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  if (anonymous != 'y') GTEST_SKIP() << "this file system has no O_TMPFILE";
  EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"picture.bmp"});
  EXPECT_EQ(ReadFile(path), "the old picture");
}

// ---- the replaced file given back by a helper process -------------------

// Sorted; other tests may have left children of their own.
std::vector<pid_t> ChildrenOfThisThread() {
  std::ifstream list("/proc/self/task/" + std::to_string(gettid()) + "/children");
  std::vector<pid_t> children;
  for (pid_t pid; list >> pid;) children.push_back(pid);
  std::sort(children.begin(), children.end());
  return children;
}

std::vector<pid_t> NewChildren(const std::vector<pid_t>& before) {
  const std::vector<pid_t> now = ChildrenOfThisThread();
  std::vector<pid_t> added;
  std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
  return added;
}

struct HeldFile {
  std::string link;  // what the descriptor's link in /proc says
  struct stat st;
};

// The helper's descriptors once it has closed all it does not keep (or
// after ten seconds, when it keeps more); it waits for the writer before it
// closes the rest, so they hold still.
std::vector<HeldFile> FilesHeldBy(pid_t pid, std::size_t kept) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::string> names = ListFolder(folder);
  while (names.size() > kept && std::chrono::steady_clock::now() < giveUp) {
    sched_yield();
    names = ListFolder(folder);
  }
  std::vector<HeldFile> held;
  for (const std::string& name : names) {
    HeldFile file{};
    char link[4096];
    const ssize_t n = readlink((folder + "/" + name).c_str(), link, sizeof link);
    if (n > 0) file.link.assign(link, static_cast<std::size_t>(n));
    EXPECT_EQ(stat((folder + "/" + name).c_str(), &file.st), 0) << file.link;
    held.push_back(file);
  }
  return held;
}

class HelperRelease : public testing::Test {
 protected:
  void SetUp() override {
    if (!Exists("/proc/self/task/" + std::to_string(gettid()) + "/children"))
      GTEST_SKIP() << "this kernel does not list a thread's children";
    ReleaseReplacedFilesInHelper(true);
  }
  void TearDown() override {
    WaitForReplacedFiles();
    ReleaseReplacedFilesInHelper(false);
  }
};

// The helper starts only once the new file and its name are on the disk,
// holds nothing but the replaced file (no name left) and its wait for the
// writer, and is gone once the next save, or a wait, has waited for it.
TEST_F(HelperRelease, HoldsOnlyTheNamelessOldFileAfterTheSyncs) {
  ScratchFolder folder;
  const std::string path = folder / "picture.bmp";
  WriteFile(path, "the old picture");
  const struct stat old = StatOf(path);
  const pid_t writer = getpid();
  const std::vector<pid_t> before = ChildrenOfThisThread();
  std::vector<HeldFile> held;
  int syncsBefore = -1, renamesBefore = -1;
  bool written = false;
  {
    ScopedFaults faults;
    faults.AfterCall(Call::Fork, [&] {
      if (getpid() != writer) return true;  // the helper's own copy of this action
      syncsBefore = faults.Count(Call::Fsync);
      renamesBefore = faults.Count(Call::Renameat);
      const std::vector<pid_t> children = NewChildren(before);
      EXPECT_EQ(children.size(), 1u);
      if (children.size() == 1) held = FilesHeldBy(children[0], 2);
      return true;
    });
    int error = 0;
    written = WriteWholeFile(path.c_str(), "the new picture", 15, &error);
    EXPECT_EQ(faults.Count(Call::Fork), 1);
  }
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadFile(path), "the new picture");
  EXPECT_EQ(syncsBefore, 2) << "the file and its folder";
  EXPECT_EQ(renamesBefore, 1);
  ASSERT_EQ(held.size(), 2u);
  int oldFiles = 0, pipes = 0;
  for (const HeldFile& file : held) {
    if (S_ISFIFO(file.st.st_mode)) {
      ++pipes;
    } else {
      ++oldFiles;
      EXPECT_EQ(file.st.st_ino, old.st_ino) << file.link;
      EXPECT_EQ(file.st.st_dev, old.st_dev) << file.link;
      EXPECT_EQ(file.st.st_nlink, 0u) << file.link;
    }
  }
  EXPECT_EQ(oldFiles, 1);
  EXPECT_EQ(pipes, 1);
  // The next save waits for the helper and leaves no child behind.
  EXPECT_TRUE(WriteWholeFile((folder / "other.bmp").c_str(), "x", 1, nullptr));
  EXPECT_EQ(NewChildren(before), std::vector<pid_t>{});
  EXPECT_EQ(ListFolder(folder.path()), (std::vector<std::string>{"other.bmp", "picture.bmp"}));
}

// Where no process can be started, the thread gives the file back.
TEST_F(HelperRelease, WithoutAHelperTheSaveStillSucceeds) {
  ScratchFolder folder;
  const std::string path = folder / "picture.bmp";
  WriteFile(path, "the old picture");
  const std::vector<pid_t> before = ChildrenOfThisThread();
  FaultPlan plan;
  plan.call = Call::Fork;
  plan.nth = 1;
  plan.error = EAGAIN;
  bool written = false;
  {
    ScopedFaults faults(plan);
    written = WriteWholeFile(path.c_str(), "the new picture", 15, nullptr);
    EXPECT_TRUE(faults.Fired());
  }
  EXPECT_TRUE(written);
  EXPECT_EQ(ReadFile(path), "the new picture");
  WaitForReplacedFiles();
  EXPECT_EQ(NewChildren(before), std::vector<pid_t>{});
  EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"picture.bmp"});
}

// ---- names --------------------------------------------------------------

// The temporary's name is short whatever the target's, and names are bytes.
TEST(SafeWriterNames, AnyLengthTheFileSystemTakesAndAnyBytes) {
  ScratchFolder folder;
  const long longest = pathconf(folder.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 4);
  const std::string longName = std::string(static_cast<std::size_t>(longest) - 4, 'n') + ".bmp";
  const std::string oddName = "\xff\xfe\x80 pict\xe9.bmp";  // not UTF-8
  for (const std::string& name : {longName, oddName}) {
    for (const char* contents : {"first", "second"}) {  // a new file, then over it
      int error = 0;
      EXPECT_TRUE(WriteWholeFile((folder / name).c_str(), contents, std::strlen(contents), &error))
          << std::strerror(error);
      EXPECT_EQ(ReadFile(folder / name), contents);
    }
  }
  std::vector<std::string> names = {oddName, longName};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(ListFolder(folder.path()), names);
  int error = 0;
  EXPECT_FALSE(WriteWholeFile((folder / (longName + "x")).c_str(), "x", 1, &error));
  EXPECT_EQ(error, ENAMETOOLONG);
}

}  // namespace
