// The old platform's file calls over POSIX. Their names begin with an
// underscore, which C++ reserves at global scope, so they live in `win`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace win {

// Opens an existing file; mode is OF_READ, OF_WRITE or OF_READWRITE, with
// OF_SHARE_DENY_WRITE honoured as an advisory lock (best effort on Linux).
// Returns HFILE_ERROR when the file cannot be opened or is not a regular file.
HFILE _lopen(LPCSTR path, int mode);
// Reads up to count bytes, fewer only at the end of the file; HFILE_ERROR as
// UINT on a read error.
UINT _lread(HFILE file, void* buffer, UINT count);
// Not the old platform's: reads count bytes at offset without moving the
// file's position, so several threads may read one file at once. False on a
// read error or where the file ends first.
bool ReadFileAt(HFILE file, std::uint64_t offset, void* buffer, std::size_t count);
// Creates a file or empties an existing one (attribute 0: a normal file).
HFILE _lcreat(LPCSTR path, int attribute);
// Writes count bytes; returns the number written, or HFILE_ERROR as UINT.
UINT _lwrite(HFILE file, const void* buffer, UINT count);
// Returns 0, or HFILE_ERROR when the close reports an error.
HFILE _lclose(HFILE file);

constexpr UINT kFileError = static_cast<UINT>(HFILE_ERROR);

}  // namespace win
