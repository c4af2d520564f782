// The render pass's row kernels: one row of dwell values colored into its
// pixel row. Each gives what PackedColorFromBands gives for every value;
// `computed` counts the colors worked out afresh rather than found in the
// part's color cache.
#pragma once

#include <cstddef>
#include <cstdint>

struct ColorBands;
struct ColorCache;

// Every color worked out afresh, for blocks where nearly every value is new.
void RenderRowDirect(const ColorBands& bands, const std::int32_t* dwell, std::uint8_t* out, std::size_t width);
// Through the cache, one value at a time.
void RenderRowCached(const ColorBands& bands, ColorCache* cache, const std::int32_t* dwell, std::uint8_t* out,
                     std::size_t width, std::size_t& computed);

// Whether the processor has AVX2, which the two kernels below need.
extern const bool kWideStores;
// Through the cache sixteen pixels at a time, stores through the cache.
void RenderRowCachedWide(const ColorBands& bands, ColorCache* cache, const std::int32_t* dwell, std::uint8_t* out,
                         std::size_t width, std::size_t& computed);
// The same with the row's pixels written past the cache; a part that used
// it calls FinishStreaming before its rows are read elsewhere.
void RenderRowCachedStreaming(const ColorBands& bands, ColorCache* cache, const std::int32_t* dwell,
                              std::uint8_t* out, std::size_t width, std::size_t& computed);
void FinishStreaming();
