// Gathering and sorting column samples.
#include "stats/column_sample.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "stats/ordered_key.h"

namespace varno {

std::vector<double> gatherColumnSample(const SampleTable& table, int column, RowRange rows,
                                       int modelFilter, int modelColumn) {
  std::vector<double> sample;
  if (column < 0 || column >= table.columnCount()) return sample;
  const bool filtered = modelFilter != 0 && modelColumn >= 0;
  if (filtered && modelColumn >= table.columnCount()) return sample;
  const int begin = std::max(rows.begin, 0);
  const int end = std::min(rows.end, table.rowCount());
  if (end <= begin) return sample;

  const auto gather = [&](auto values) {
    if (!filtered) {
      sample.assign(values.begin() + begin, values.begin() + end);
      return;
    }
    const std::span<const float> models = table.column(modelColumn);
    const double wanted = modelFilter;
    for (int r = begin; r < end; ++r)
      if (static_cast<double>(models[r]) == wanted) sample.push_back(values[r]);
  };
  // a counter held exactly is gathered exactly
  if (column == 0 && !table.exactFirstColumn().empty())
    gather(table.exactFirstColumn());
  else
    gather(table.column(column));
  return sample;
}

namespace {

// Below this size a comparison sort wins over the passes of a radix sort.
constexpr std::size_t kRadixSortSize = 512;

// Least-significant-digit radix sort, one byte per pass; passes in which every key has the
// same byte are skipped.
void radixSort(std::span<double> values) {
  const std::size_t n = values.size();
  std::vector<std::uint64_t> keys(n);
  std::vector<std::uint64_t> spare(n);
  std::vector<std::array<std::size_t, 256>> counts(8);
  for (auto& c : counts) c.fill(0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t key = orderedKey(values[i]);
    keys[i] = key;
    for (int d = 0; d < 8; ++d) ++counts[d][(key >> (8 * d)) & 0xff];
  }
  for (int d = 0; d < 8; ++d) {
    std::array<std::size_t, 256>& count = counts[d];
    if (std::find(count.begin(), count.end(), n) != count.end()) continue;
    std::size_t offset = 0;
    for (std::size_t& c : count) {
      const std::size_t size = c;
      c = offset;
      offset += size;
    }
    for (std::uint64_t key : keys) spare[count[(key >> (8 * d)) & 0xff]++] = key;
    keys.swap(spare);
  }
  for (std::size_t i = 0; i < n; ++i) values[i] = fromOrderedKey(keys[i]);
}

// The float-sized twin of orderedKey: -0 just before +0, as there.
std::uint32_t orderedKey32(float f) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
  return bits >> 31 ? ~bits : bits | (std::uint32_t{1} << 31);
}

float fromOrderedKey32(std::uint32_t key) {
  return std::bit_cast<float>(key >> 31 ? key & ~(std::uint32_t{1} << 31) : ~key);
}

// Columns are read as floats, so their samples are floats widened: sorted as 32-bit keys, offset
// from the smallest, in passes of 11 bits, they cost well under half the memory traffic of
// 64-bit keys a byte at a time. False, with the values untouched, when some value is no float.
bool radixSortFloats(std::span<double> values) {
  const std::size_t n = values.size();
  std::vector<std::uint32_t> keys(n);
  std::uint32_t smallest = ~std::uint32_t{0}, largest = 0;
  bool floats = true;
  for (std::size_t i = 0; i < n; ++i) {
    // beyond the floats' range a conversion is undefined, not merely inexact
    if (std::abs(values[i]) > std::numeric_limits<float>::max() && std::isfinite(values[i])) return false;
    const float f = static_cast<float>(values[i]);
    // the bits too, since -0 == +0 and the sign must survive
    floats &= std::bit_cast<std::uint64_t>(static_cast<double>(f)) == std::bit_cast<std::uint64_t>(values[i]);
    const std::uint32_t key = orderedKey32(f);
    keys[i] = key;
    smallest = std::min(smallest, key);
    largest = std::max(largest, key);
  }
  if (!floats) return false;
  constexpr int kDigitBits = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
  const int width = std::bit_width(largest - smallest);
  const int digits = (width + kDigitBits - 1) / kDigitBits;
  std::vector<std::array<std::size_t, kBuckets>> counts(static_cast<std::size_t>(digits));
  for (auto& c : counts) c.fill(0);
  for (std::uint32_t& key : keys) {
    key -= smallest;
    for (int d = 0; d < digits; ++d) ++counts[d][(key >> (kDigitBits * d)) & (kBuckets - 1)];
  }
  std::vector<std::uint32_t> spare(n);
  for (int d = 0; d < digits; ++d) {
    auto& count = counts[d];
    if (std::find(count.begin(), count.end(), n) != count.end()) continue;
    std::size_t offset = 0;
    for (std::size_t& c : count) offset += std::exchange(c, offset);
    const int shift = kDigitBits * d;
    for (std::uint32_t key : keys) spare[count[(key >> shift) & (kBuckets - 1)]++] = key;
    keys.swap(spare);
  }
  for (std::size_t i = 0; i < n; ++i) values[i] = fromOrderedKey32(keys[i] + smallest);
  return true;
}

}  // namespace

void sortSample(std::span<double> values) {
  // NaNs have no place in the order: set them aside at the end.
  const auto numbers = std::partition(values.begin(), values.end(), [](double v) { return !std::isnan(v); });
  const std::span<double> ordered(values.begin(), numbers);
  // -0 before +0 on both paths, as every other ordering of draws has them
  if (ordered.size() < kRadixSortSize)
    std::sort(ordered.begin(), ordered.end(), [](double a, double b) { return orderedKey(a) < orderedKey(b); });
  else
    if (!radixSortFloats(ordered)) radixSort(ordered);
}

}  // namespace varno
