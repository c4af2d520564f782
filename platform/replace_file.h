// The one writer of every file the user keeps (BOUNDS.QVL, pictures, dwell
// matrices, palettes): the old file stays as it was until the new one is
// whole on the disk, so a failure at any point, a full disk, a crash or a
// power cut leaves the old file or the whole new one, never a mix.
//
// The bytes go to a temporary file in the target's folder: an unnamed one
// (O_TMPFILE, given a name only at commit) where the file system has it, else
// a short random name made exclusively, refusing links. Mode, owner and group
// are set through the descriptor. Commit syncs the file, renames it over the
// target and syncs the folder. A symbolic link is followed to its target, and
// the file is written in place (opened without truncation, written, cut to
// length, synced) where a rename would lose something: the folder cannot be
// written, the target has other hard links, or its owner or group could not
// be kept. Names are bytes, used as given.
//
// Streaming use: BeginSafeWrite, SafeWriteReserve where the size is known,
// any number of SafeWriteBytes, then
// CommitSafeWrite, or AbortSafeWrite to give up. After a false from
// SafeWriteBytes the caller may go on calling it (it does nothing) and learns
// of the failure at commit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct SafeWrite {
  int file = -1;            // where the bytes go
  int folder = -1;          // the target's folder, held open for the *at calls
  int oldFile = -1;         // the file being replaced, held until it is gone
  std::uint64_t writebackFrom = 0;  // bytes before this were handed to the disk
  std::string name;         // the target's name in that folder
  std::string temporary;    // the temporary's name there; empty while it has none
  bool anonymous = false;   // an O_TMPFILE file, named only at commit
  bool inPlace = false;     // writing the target itself
  bool hadOld = false;      // a file stood at the target
  bool folderSyncable = true;
  std::uint64_t written = 0;
  int error = 0;            // errno of the first failure; 0 while all is well
};

// False (error set, nothing touched, nothing to abort) when the target cannot
// be written: no such folder, not a regular file, an old file that cannot be
// opened for writing, or no temporary and no old file to write in place.
bool BeginSafeWrite(const char* path, SafeWrite* write);

// Where the whole size is known: asks the file system for the room first, so
// that a full disk is found before a byte is written (and, writing in place,
// before a byte of the old file is touched). True where the file system
// cannot reserve room; the writes then find out.
bool SafeWriteReserve(SafeWrite* write, std::uint64_t bytes);

// Writes all count bytes after those written before; false on a failure,
// which commit then reports.
bool SafeWriteBytes(SafeWrite* write, const void* bytes, std::size_t count);

// Makes the new file the target. True only when every write, the syncs and
// the rename succeeded. On false the old file is as it was, except when the
// rename succeeded and the folder's sync failed (the new file is there whole
// but may not survive a power cut) or when writing in place failed (see
// docs/formats.md). The replaced file's blocks are given back on a thread of
// their own (or in a helper process, see below), so the caller does not wait
// for them; the next save does.
bool CommitSafeWrite(SafeWrite* write);

// Waits until the files that saves replaced are given back (for measures
// of a save alone; the next save waits on its own).
void WaitForReplacedFiles();

// For a program that ends soon after it saves: with this on, a replaced file
// is given back by a short-lived process of its own rather than a thread, so
// that the program's exit waits for the new file to be on the disk but not
// for the old one's blocks to be freed. The helper holds only the replaced
// file, which has no name by then; the next save waits for it as for the
// thread. Where no process can be started, the thread serves.
void ReleaseReplacedFilesInHelper(bool on);

// Gives up: the temporary goes, the old file stays. Safe to call on a write
// that failed to begin or was already committed.
void AbortSafeWrite(SafeWrite* write);

// The operating system's words for write->error ("No space left on device").
const char* SafeWriteReason(const SafeWrite& write);

// Begin, one block of bytes, commit. False with *error set as above.
bool WriteWholeFile(const char* path, const void* bytes, std::size_t count, int* error);
