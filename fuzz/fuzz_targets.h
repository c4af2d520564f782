// What is under fuzzing: the program's file readers (ODWELLS.MAT,
// BOUNDS.QVL, a PNG's table), each fed the bytes
// of one file through a scratch file and the program's own file calls, the
// render pass, and the palette tool's readers. The libFuzzer entry points and the regression replay in the
// tests both call these.
#pragma once

#include <cstddef>
#include <cstdint>

// ODWELLS.MAT: the loader's result, the picture it built, and a render pass.
int FuzzDwellMatrix(const std::uint8_t* data, std::size_t size);
// The render pass on a table and dwell values taken from the input: every
// pixel as ColorOfDwell gives it, whatever the thread count.
int FuzzRenderPass(const std::uint8_t* data, std::size_t size);
// quorvel-palette's GIMP gradient and text palette readers: a whole table
// from whatever they accept, a stated problem for whatever they refuse.
int FuzzGradientImport(const std::uint8_t* data, std::size_t size);
// BOUNDS.QVL: the table's invariants, and that the table survives being
// written and read back.
int FuzzBoundsFile(const std::uint8_t* data, std::size_t size);
// The PNG reader of --bounds-from: a text or a reason, and the text survives
// the program's PNG writer.
int FuzzPngText(const std::uint8_t* data, std::size_t size);
