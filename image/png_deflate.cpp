#include "image/png_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "image/worker_pool.h"
#include "platform/syscalls.h"

namespace {

// kPngPieceBytes, the filtered bytes a piece takes in: large enough that
// the pieces' seams cost nothing measurable, small enough that a few pieces
// in flight stay small beside the picture.
// Each piece is primed with the filtered rows before it, as deflate's window
// would have held them, so that it compresses as one stream would.
constexpr std::size_t kWindowBytes = 32768;
constexpr int kFilters = 5;  // None, Sub, Up, Average, Paeth

struct Layout {
  const std::uint8_t* pixels;
  std::size_t width, height, stride;
  std::size_t rowBytes;  // a filtered row: filter type, then 3 * width bytes
  std::size_t rowsPerPiece;
  std::size_t pieces;
};

// Row y counted from the top, as red, green, blue.
void RgbRow(const Layout& layout, std::size_t y, std::uint8_t* out) {
  const std::uint8_t* bgr = layout.pixels + (layout.height - 1 - y) * layout.stride;
  for (std::size_t x = 0; x < 3 * layout.width; x += 3) {
    out[x] = bgr[x + 2];
    out[x + 1] = bgr[x + 1];
    out[x + 2] = bgr[x];
  }
}

// A filtered byte's cost in libpng's heuristic: its size as a signed byte.
unsigned Cost(std::uint8_t v) { return static_cast<unsigned>(std::abs(static_cast<int>(static_cast<std::int8_t>(v)))); }

// The five filterings of a row (previous null above the top row) into
// candidates; returns the one with the least cost, the first of equals, as
// libpng picks. Each filter is its own loop without branches, which the
// compiler turns into vector code: this is most of the PNG's time.
const std::uint8_t* FilterRow(const std::uint8_t* row, const std::uint8_t* previous, std::size_t bytes,
                              std::uint8_t* candidates, const std::uint8_t* zeros) {
  const std::size_t size = bytes + 1;
  if (previous == nullptr) previous = zeros;
  for (int f = 0; f < kFilters; ++f) candidates[f * size] = static_cast<std::uint8_t>(f);
  std::uint8_t* none = candidates + 1;
  std::uint8_t* sub = candidates + size + 1;
  std::uint8_t* up = candidates + 2 * size + 1;
  std::uint8_t* average = candidates + 3 * size + 1;
  std::uint8_t* paeth = candidates + 4 * size + 1;
  std::memcpy(none, row, bytes);
  for (std::size_t i = 0; i < 3 && i < bytes; ++i) {
    sub[i] = row[i];
    average[i] = static_cast<std::uint8_t>(row[i] - (previous[i] >> 1));
    paeth[i] = static_cast<std::uint8_t>(row[i] - previous[i]);  // left and upper left are 0: up wins
  }
  for (std::size_t i = 0; i < bytes; ++i) up[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
  for (std::size_t i = 3; i < bytes; ++i) {
    sub[i] = static_cast<std::uint8_t>(row[i] - row[i - 3]);
    average[i] = static_cast<std::uint8_t>(row[i] - ((row[i - 3] + previous[i]) >> 1));
    const int left = row[i - 3], above = previous[i], aboveLeft = previous[i - 3];
    const int toLeft = std::abs(above - aboveLeft), toUp = std::abs(left - aboveLeft),
              toUpLeft = std::abs(left + above - 2 * aboveLeft);
    const int guess = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? above : aboveLeft;
    paeth[i] = static_cast<std::uint8_t>(row[i] - guess);
  }
  unsigned costs[kFilters] = {};
  for (int f = 0; f < kFilters; ++f) {
    const std::uint8_t* filtered = candidates + f * size + 1;
    unsigned cost = 0;
    for (std::size_t i = 0; i < bytes; ++i) cost += Cost(filtered[i]);
    costs[f] = cost;
  }
  int best = 0;
  for (int f = 1; f < kFilters; ++f) {
    if (costs[f] < costs[best]) best = f;
  }
  return candidates + best * size;
}

// What one part works with, all of it made before the run: helpers never
// allocate (see worker_pool.cpp).
struct PartState {
  z_stream stream{};
  bool streamReady = false;
  std::uint8_t* rows = nullptr;  // two RGB rows, the candidates, the window
};

struct Piece {
  std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::uint32_t adler = 0;
  std::size_t inputBytes = 0;
  bool done = false;
};

void* ZlibAlloc(void*, uInt items, uInt size) { return gSystemCalls.malloc(std::size_t{items} * size); }
void ZlibFree(void*, void* block) { gSystemCalls.free(block); }

struct Encoder {
  Layout layout;
  int level;
  ChunkSink sink;
  void* context;
  std::vector<PartState> parts;
  std::vector<Piece> slots;  // piece i goes to slot i % slots.size()
  std::size_t slotBytes = 0;

  std::mutex lock;
  std::condition_variable changed;
  std::size_t nextToMake = 0;
  std::size_t nextToWrite = 0;
  std::vector<bool> made;
  bool failed = false;
  std::uint32_t adler = 1;

  std::uint8_t* Candidates(PartState& part) const { return part.rows + 6 * layout.width; }
  std::uint8_t* Window(PartState& part) const {
    return part.rows + 6 * layout.width + kFilters * layout.rowBytes;
  }
  std::size_t WindowCapacity() const { return kWindowBytes + layout.rowBytes; }
  // The row above the top one, all zero.
  std::uint8_t* Zeros(PartState& part) const { return Window(part) + WindowCapacity(); }

  // Filters rows [first, end) in order; each filtered row goes to take.
  template <typename Take>
  void FilterRows(PartState& part, std::size_t first, std::size_t end, Take take) {
    std::uint8_t* previous = part.rows;
    std::uint8_t* current = part.rows + 3 * layout.width;
    if (first > 0) RgbRow(layout, first - 1, previous);
    for (std::size_t y = first; y < end; ++y) {
      RgbRow(layout, y, current);
      take(FilterRow(current, y > 0 ? previous : nullptr, 3 * layout.width, Candidates(part), Zeros(part)), y + 1 == end);
      std::swap(previous, current);
    }
  }

  // The filtered rows just above the piece, for deflate's window.
  void Prime(PartState& part, std::size_t firstRow) {
    const std::size_t rows = std::min(firstRow, (kWindowBytes + layout.rowBytes - 1) / layout.rowBytes);
    std::uint8_t* window = Window(part);
    std::size_t filled = 0;
    FilterRows(part, firstRow - rows, firstRow, [&](const std::uint8_t* filtered, bool) {
      std::memcpy(window + filled, filtered, layout.rowBytes);
      filled += layout.rowBytes;
    });
    const std::size_t kept = std::min(filled, kWindowBytes);
    deflateSetDictionary(&part.stream, window + filled - kept, static_cast<uInt>(kept));
  }

  // Piece i into its slot; false when deflate refused (never with the
  // buffers sized as they are).
  bool Make(PartState& part, std::size_t i, Piece& piece) {
    const std::size_t first = i * layout.rowsPerPiece;
    const std::size_t end = std::min(layout.height, first + layout.rowsPerPiece);
    z_stream& stream = part.stream;
    if (deflateReset(&stream) != Z_OK) return false;
    if (first > 0) Prime(part, first);
    stream.next_out = piece.data;
    stream.avail_out = static_cast<uInt>(slotBytes);
    auto adler = static_cast<std::uint32_t>(adler32(0, nullptr, 0));
    bool ok = true;
    FilterRows(part, first, end, [&](const std::uint8_t* filtered, bool last) {
      adler = static_cast<std::uint32_t>(adler32(adler, filtered, static_cast<uInt>(layout.rowBytes)));
      stream.next_in = const_cast<Bytef*>(filtered);
      stream.avail_in = static_cast<uInt>(layout.rowBytes);
      // Every piece but the last ends on a byte boundary with its stream
      // open, so the pieces join into one.
      const int flush = !last ? Z_NO_FLUSH : i + 1 == layout.pieces ? Z_FINISH : Z_SYNC_FLUSH;
      const int status = deflate(&stream, flush);
      if (status == Z_STREAM_ERROR || stream.avail_in != 0) ok = false;
      if (flush == Z_FINISH && status != Z_STREAM_END) ok = false;
    });
    piece.size = slotBytes - stream.avail_out;
    piece.adler = adler;
    piece.inputBytes = (end - first) * layout.rowBytes;
    return ok;
  }

  // One IDAT chunk per piece; the first carries the zlib header, the last
  // the Adler-32 of all the filtered rows.
  bool Write(std::size_t i, const Piece& piece) {
    adler = static_cast<std::uint32_t>(adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.inputBytes)));
    std::uint8_t header[2] = {0x78, static_cast<std::uint8_t>(level < 2 ? 0x00 : level < 6 ? 0x40 : level == 6 ? 0x80 : 0xC0)};
    header[1] = static_cast<std::uint8_t>(header[1] + 31 - (header[0] * 256 + header[1]) % 31);
    std::uint8_t trailer[4];
    for (int b = 0; b < 4; ++b) trailer[b] = static_cast<std::uint8_t>(adler >> (24 - 8 * b));
    const bool first = i == 0, last = i + 1 == layout.pieces;
    const std::size_t length = (first ? 2 : 0) + piece.size + (last ? 4 : 0);
    std::uint8_t start[8] = {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                             static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                             'I', 'D', 'A', 'T'};
    uLong crc = crc32(0, start + 4, 4);
    if (first) crc = crc32(crc, header, 2);
    crc = crc32(crc, piece.data, static_cast<uInt>(piece.size));
    if (last) crc = crc32(crc, trailer, 4);
    std::uint8_t end[4];
    for (int b = 0; b < 4; ++b) end[b] = static_cast<std::uint8_t>(crc >> (24 - 8 * b));
    return sink(context, start, 8) && (!first || sink(context, header, 2)) &&
           sink(context, piece.data, piece.size) && (!last || sink(context, trailer, 4)) &&
           sink(context, end, 4);
  }

  // Parts take pieces in turn while a slot is free; part 0 also writes the
  // made pieces in order, and ends when the last is out or a write failed.
  void operator()(unsigned partIndex, unsigned /*parts*/) {
    PartState& part = parts[partIndex];
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      if (failed) break;
      if (partIndex == 0 && nextToWrite < layout.pieces && made[nextToWrite]) {
        const std::size_t i = nextToWrite;
        hold.unlock();
        const bool written = Write(i, slots[i % slots.size()]);
        hold.lock();
        ++nextToWrite;
        if (!written) failed = true;
        changed.notify_all();
        continue;
      }
      if (partIndex == 0 && nextToWrite == layout.pieces) break;
      if (nextToMake < layout.pieces && nextToMake < nextToWrite + slots.size()) {
        const std::size_t i = nextToMake++;
        hold.unlock();
        const bool ok = Make(part, i, slots[i % slots.size()]);
        hold.lock();
        if (!ok) failed = true;
        made[i] = true;
        changed.notify_all();
        continue;
      }
      if (partIndex != 0 && nextToMake == layout.pieces) break;
      changed.wait(hold);
    }
  }

  // Everything the run needs, on this thread; false when memory is short.
  bool Prepare(unsigned partCount) {
    parts.resize(partCount);
    for (PartState& part : parts) {
      part.stream.zalloc = ZlibAlloc;
      part.stream.zfree = ZlibFree;
      // As libpng sets it for filtered rows; a raw stream, the header ours.
      if (deflateInit2(&part.stream, level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) return false;
      part.streamReady = true;
      part.rows = static_cast<std::uint8_t*>(
          gSystemCalls.malloc(6 * layout.width + kFilters * layout.rowBytes + WindowCapacity() + 3 * layout.width));
      if (part.rows == nullptr) return false;
      std::memset(Zeros(part), 0, 3 * layout.width);
    }
    const std::size_t pieceInput = layout.rowsPerPiece * layout.rowBytes;
    // A sync flush adds at most a few bytes past the bound of a whole stream.
    slotBytes = deflateBound(&parts[0].stream, static_cast<uLong>(pieceInput)) + 64;
    slots.resize(std::min<std::size_t>(layout.pieces, 2 * std::size_t{partCount}));
    for (Piece& slot : slots) {
      slot.data = static_cast<std::uint8_t*>(gSystemCalls.malloc(slotBytes));
      if (slot.data == nullptr) return false;
    }
    made.assign(layout.pieces, false);
    return true;
  }

  ~Encoder() {
    for (PartState& part : parts) {
      if (part.streamReady) deflateEnd(&part.stream);
      if (part.rows != nullptr) gSystemCalls.free(part.rows);
    }
    for (Piece& slot : slots) {
      if (slot.data != nullptr) gSystemCalls.free(slot.data);
    }
  }
};

}  // namespace

bool WriteRowsAsIdat(const std::uint8_t* pixels, std::uint16_t width, std::uint16_t height,
                     std::size_t stride, int level, ChunkSink sink, void* context, std::size_t pieceBytes) {
  if (width == 0 || height == 0) return false;
  Encoder encoder;
  encoder.level = level;
  encoder.sink = sink;
  encoder.context = context;
  Layout& layout = encoder.layout;
  layout.pixels = pixels;
  layout.width = width;
  layout.height = height;
  layout.stride = stride;
  layout.rowBytes = 1 + 3 * layout.width;
  layout.rowsPerPiece = std::max<std::size_t>(1, pieceBytes / layout.rowBytes);
  layout.pieces = (layout.height + layout.rowsPerPiece - 1) / layout.rowsPerPiece;
  const unsigned parts =
      static_cast<unsigned>(std::min<std::size_t>(PartsFor(std::size_t{width} * height), layout.pieces));
  if (!encoder.Prepare(std::max(1u, parts))) return false;
  RunInParts(parts, encoder);
  return !encoder.failed && encoder.nextToWrite == layout.pieces;
}
