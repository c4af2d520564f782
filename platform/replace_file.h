// Writing a file the user keeps without losing it: new contents go to a
// temporary file beside the target and replace it only once complete. A
// symbolic link is followed to its target, the old permission bits are kept,
// and a file with other hard links is written in place so the links stay one.
#pragma once

#include <string>
#include <sys/types.h>

struct FileReplacement {
  std::string target;     // the file finally written (a link's target)
  std::string writePath;  // where the caller writes: a temporary file, or target
  bool inPlace = false;   // the target has other hard links
  bool hadOld = false;    // a file stood at the target
  mode_t mode = 0;        // the permission bits the written file gets
};

// False when the target cannot be written: opening the old file for writing
// is refused, it is not a regular file, or no temporary file can be made
// (a folder that does not exist, say). Nothing is touched then.
bool BeginReplacement(const char* path, FileReplacement* replacement);

// Call after every write and the close succeeded. Moves the new file over the
// target; false (temporary file removed, old file kept) when that fails.
bool CommitReplacement(FileReplacement* replacement);

// Call after a failed write or close: removes the temporary file and leaves
// the old file as it was.
void AbandonReplacement(FileReplacement* replacement);
