#include "tools/rank_scale.h"

#include <algorithm>
#include <vector>

namespace {

// Escape counts span a small range (up to the iteration limit), so a
// histogram of the values gives every rank in two linear passes.
void RankByHistogram(std::int32_t* values, std::size_t count, std::int32_t maxValue) {
  std::vector<std::uint32_t> below(static_cast<std::size_t>(maxValue) + 2, 0);
  for (std::size_t i = 0; i < count; ++i)
    if (values[i] > 0) ++below[static_cast<std::size_t>(values[i]) + 1];
  // below[v] becomes the number of positive values smaller than v.
  for (std::size_t v = 1; v < below.size(); ++v) below[v] += below[v - 1];
  for (std::size_t i = 0; i < count; ++i)
    if (values[i] > 0) values[i] = static_cast<std::int32_t>(below[values[i]] + 1);
}

// Any range: sort (value, position) pairs and hand out ranks run by run.
void RankBySorting(std::int32_t* values, std::size_t count) {
  std::vector<std::uint64_t> keyed;
  keyed.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    if (values[i] > 0) keyed.push_back(static_cast<std::uint64_t>(values[i]) << 32 | i);
  std::sort(keyed.begin(), keyed.end());
  std::size_t runStart = 0;
  for (std::size_t k = 0; k < keyed.size(); ++k) {
    if (k > 0 && (keyed[k] >> 32) != (keyed[k - 1] >> 32)) runStart = k;
    values[keyed[k] & 0xFFFFFFFFu] = static_cast<std::int32_t>(runStart + 1);
  }
}

}  // namespace

void RankScale(std::int32_t* values, std::size_t count) {
  std::int32_t maxValue = 0;
  for (std::size_t i = 0; i < count; ++i) maxValue = std::max(maxValue, values[i]);
  if (maxValue == 0) return;
  if (static_cast<std::size_t>(maxValue) <= std::max<std::size_t>(count, 1u << 20))
    RankByHistogram(values, count, maxValue);
  else
    RankBySorting(values, count);
}
