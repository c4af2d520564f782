// The load of the dwell matrix begun before the window system starts, on a
// thread of its own, so that the two take the time of the longer one and not
// of both. The load at start then takes its result instead of loading again,
// but only where it read the file that the load would read.
#pragma once

// Begins loading path into the picture. Nothing else may use the picture or
// the memory blocks until TakeEarlyLoad or AbandonEarlyLoad has returned.
void BeginEarlyLoad(const char* path);
// Waits for the load begun early. True when it succeeded on the very file
// that path names now (same device, inode, size and change time): the
// picture is then as LoadDwellMatrixFrom(path) leaves it. False when none
// was begun, it failed, or the file is not the same; nothing of it is held
// then.
bool TakeEarlyLoad(const char* path);
// Waits for the load begun early, if any, and gives back what it holds.
void AbandonEarlyLoad();
