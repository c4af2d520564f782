// The load of the dwell matrix begun before the window system starts, on a
// thread of its own, so that the two take the time of the longer one and not
// of both. The load at start then takes its result instead of loading again,
// but only where it read the file that the load would read.
#pragma once

#include <cstddef>

// Begins loading path into the picture. Nothing else may use the picture or
// the memory blocks until TakeEarlyLoad or AbandonEarlyLoad has returned, or
// TakeEarlyHeader has and then FinishEarlyLoad.
void BeginEarlyLoad(const char* path);
// Waits for the load begun early. True when it succeeded on the very file
// that path names now (same device, inode, size and change time): the
// picture is then as LoadDwellMatrixFrom(path) leaves it. False when none
// was begun, it failed, or the file is not the same; nothing of it is held
// then.
bool TakeEarlyLoad(const char* path);
// Waits only until the load begun early has the picture's size, title and
// blocks (or has ended), so that a window can open on them while the dwell
// values still arrive. True when it is loading, or has loaded, the very file
// that path names now; EarlyLoadPending() is then true until FinishEarlyLoad.
// False as for TakeEarlyLoad, with nothing held.
bool TakeEarlyHeader(const char* path);
// Whether a load taken by TakeEarlyHeader may still be writing the dwell
// block.
bool EarlyLoadPending();
// Waits for the rest of a load taken by TakeEarlyHeader. kLoadOk when the
// dwell values are all in, read from the file as it was when the header was
// (and when nothing was pending). Otherwise the picture is released and the
// result is the load's failure; *readAgain is set when the load itself went
// well but the file changed while it was read, so that it is to be read
// again.
int FinishEarlyLoad(bool* readAgain);
// From any thread: waits until a load begun early has ended, if one runs,
// and says whether the picture's values may be used, which they may not
// after a failure or a file changed meanwhile. Takes nothing.
bool AwaitEarlyLoad();
// From any thread: waits until the block's rows [first, end) of a load begun
// early are in, and says whether they may be used; where they are not among
// the top rows that a tall picture's load reads first, as AwaitEarlyLoad.
// Takes nothing, and leaves the other rows waiting (see early_load.cpp).
bool AwaitEarlyRows(std::size_t first, std::size_t end);
// Waits for the load begun early, if any, and gives back what it holds.
void AbandonEarlyLoad();
