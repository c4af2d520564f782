// The two file readers under fuzzing. Each takes the bytes of one file,
// writes them to a scratch file and reads that through the program's own
// file calls, then checks what the reader left behind. The libFuzzer entry
// points and the regression replay in the tests both call these.
#pragma once

#include <cstddef>
#include <cstdint>

// ODWELLS.MAT: the loader's result, the picture it built, and a render pass.
int FuzzDwellMatrix(const std::uint8_t* data, std::size_t size);
// BOUNDS.QVL: the table's invariants, and that the table survives being
// written and read back.
int FuzzBoundsFile(const std::uint8_t* data, std::size_t size);
