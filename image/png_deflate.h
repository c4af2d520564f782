// The picture data of a PNG made on all cores: the rows filtered straight
// from the bitmap block and deflated in independent pieces of whole rows,
// joined into one zlib stream (each piece ends on a byte boundary, its
// Adler-32 combined with the others'), as parallel compressors do. The
// output is what one deflate over all the rows would decode to.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the IDAT chunks go, in order; false when the bytes could not go.
using ChunkSink = bool (*)(void* context, const void* bytes, std::size_t count);

// pixels: height rows of stride bytes, bottom row first, blue-green-red, as
// in the bitmap block. Writes the rows as 8-bit RGB, top row first, each
// with the filter that libpng's heuristic picks, as complete IDAT chunks
// (length, type, data, CRC) through sink. False when sink failed or the
// memory could not be had; nothing is known then of what went out.
// pieceBytes, the filtered bytes of a piece (whole rows, at least one), is
// for tests that want many pieces of a small picture.
constexpr std::size_t kPngPieceBytes = std::size_t{1} << 20;
bool WriteRowsAsIdat(const std::uint8_t* pixels, std::uint16_t width, std::uint16_t height,
                     std::size_t stride, int level, ChunkSink sink, void* context,
                     std::size_t pieceBytes = kPngPieceBytes);
