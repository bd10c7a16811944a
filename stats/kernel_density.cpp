// Kernel sums on the density grid: plain, and fast with an exact argmax.
//
// Every kernel term is positive, so an approximation with a small relative error per term has
// the same relative error on every sum. The fast sums add the few terms near a grid point
// directly and use per-bin Taylor moments where many values are in reach; the mode is then
// settled by the exact sums of the grid points whose approximate sums are near the largest.
#include "stats/kernel_density.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/parallel_for.h"
#include "stats/lane_exp.h"

namespace varno {

namespace {

const double kRootTwoPi = std::sqrt(6.283185307179586);

// exp(-0.5 z^2) is exactly 0 once |z| passes about 38.6; beyond this reach a term adds nothing.
constexpr double kReach = 38.7;
// Grid points with at most this many values in reach are summed term by term.
constexpr std::size_t kDirectLimit = 2000;
// The same for the lane sums, which are cheaper term by term; their error bound below needs at
// most 13,000.
constexpr std::size_t kLaneLimit = 8000;
// Bins are h / 16 wide, so |t| <= 1/32 and |u t| <= 1.22 inside the reach; 20 Taylor terms
// of exp(u t) leave a relative error near 1e-16.
constexpr int kOrder = 20;
constexpr double kBinHalfWidth = 1.0 / 32;
// Work below this many values is not worth a second thread.
constexpr std::size_t kThreadedSize = 100000;

bool useTwoThreads(std::size_t n) { return n >= kThreadedSize && std::thread::hardware_concurrency() >= 2; }

struct Window {
  std::size_t lo = 0;
  std::size_t hi = 0;
};

// The sorted values whose computed z lies in [-kReach, kReach]. z = (x - v) / h does not
// increase with v even after rounding, so every value outside has an exactly zero term.
// A narrower reach serves the rough first passes.
Window reachOf(std::span<const double> sorted, double x, double h, double reach = kReach) {
  const auto lo = std::partition_point(sorted.begin(), sorted.end(), [&](double v) { return (x - v) / h > reach; });
  const auto hi = std::partition_point(lo, sorted.end(), [&](double v) { return (x - v) / h >= -reach; });
  return {static_cast<std::size_t>(lo - sorted.begin()), static_cast<std::size_t>(hi - sorted.begin())};
}

// Runs of sorted values within h / 32 of their centre c, each with the moments
// sum exp(-t^2 / 2) t^k / k!, t = (v - c) / h.
struct Bins {
  std::vector<std::size_t> start;  // index of the first value of each bin
  std::vector<double> centre;
  std::vector<double> moments;  // Order per bin
};

// Two doubles side by side, one SSE2 register.
typedef double Lanes __attribute__((vector_size(2 * sizeof(double))));

// exp(-a) for 0 <= a <= 1/2048 by its series; the next term is below 3e-19.
template <class T>
T gaussianWeight(T t) {
  const T a = 0.5 * t * t;
  return 1 - a * (1 - a * 0.5 * (1 - a * (1.0 / 3) * (1 - a * 0.25)));
}

// Adds exp(-t^2 / 2) t^k, k < Order, of the values first .. last-1 to m.
template <int Order>
void addMoments(const double* first, const double* last, double c, double invH, double* m) {
  constexpr int kChains = 4;  // independent chains of powers, two values each
  if (last - first >= 2 * kChains) {
    Lanes sums[Order] = {};
    for (; last - first >= 2 * kChains; first += 2 * kChains) {
      Lanes t[kChains];
      Lanes p[kChains];
      for (int q = 0; q < kChains; ++q) {
        Lanes v;
        std::memcpy(&v, first + 2 * q, sizeof v);
        t[q] = (v - c) * invH;
        p[q] = gaussianWeight(t[q]);
      }
      for (int k = 0; k < Order; ++k) {
        sums[k] += (p[0] + p[1]) + (p[2] + p[3]);
        for (int q = 0; q < kChains; ++q) p[q] *= t[q];
      }
    }
    for (int k = 0; k < Order; ++k) m[k] += sums[k][0] + sums[k][1];
  }
  for (; first < last; ++first) {
    const double t = (*first - c) * invH;
    double p = gaussianWeight(t);
    for (int k = 0; k < Order; ++k) {
      m[k] += p;
      p *= t;
    }
  }
}

template <int Order>
void buildBins(std::span<const double> sorted, std::size_t begin, std::size_t end, double h, Bins& bins) {
  const double invH = 1 / h;
  const double halfWidth = h * kBinHalfWidth;
  double inverseFactorial[Order];
  inverseFactorial[0] = 1;
  for (int k = 1; k < Order; ++k) inverseFactorial[k] = inverseFactorial[k - 1] / k;

  std::size_t i = begin;
  while (i < end) {
    const double c = sorted[i] + halfWidth;
    const auto inBin = [&](double v) { return (v - c) * invH <= kBinHalfWidth; };
    // The end of the run: gallop, then bisect, so that both tiny and huge bins are cheap.
    std::size_t step = 1;
    while (i + step < end && inBin(sorted[i + step])) step *= 2;
    const auto stop = std::partition_point(sorted.begin() + i + step / 2, sorted.begin() + std::min(i + step, end), inBin);
    const std::size_t next = static_cast<std::size_t>(stop - sorted.begin());

    double m[Order] = {};
    addMoments<Order>(sorted.data() + i, sorted.data() + next, c, invH, m);
    bins.start.push_back(i);
    bins.centre.push_back(c);
    for (int k = 0; k < Order; ++k) bins.moments.push_back(m[k] * inverseFactorial[k]);
    i = next;
  }
}

// Bins over the given ranges of sorted indices (ascending, disjoint). Each range is built in two
// fixed halves, shared between the threads, so that the bins never depend on the threads.
template <int Order = kOrder>
Bins buildBinsOver(std::span<const double> sorted, const std::vector<Window>& ranges, double h, bool threaded) {
  std::vector<Window> pieces;
  for (const Window& r : ranges) {
    const std::size_t middle = r.lo + (r.hi - r.lo) / 2;
    pieces.push_back({r.lo, middle});
    pieces.push_back({middle, r.hi});
  }
  std::vector<Bins> parts(pieces.size());
  parallelFor(2, threaded ? 2 : 1, [&](std::size_t part) {
    for (std::size_t p = part; p < pieces.size(); p += 2) buildBins<Order>(sorted, pieces[p].lo, pieces[p].hi, h, parts[p]);
  });
  Bins all;
  for (const Bins& b : parts) {
    all.start.insert(all.start.end(), b.start.begin(), b.start.end());
    all.centre.insert(all.centre.end(), b.centre.begin(), b.centre.end());
    all.moments.insert(all.moments.end(), b.moments.begin(), b.moments.end());
  }
  all.start.push_back(sorted.size());
  return all;
}

// The sum at x of the bins that hold the values lo .. hi-1, from their moments.
template <int Order = kOrder>
double binnedSum(const Bins& bins, Window window, double x, double h) {
  const double invH = 1 / h;
  const std::size_t first =
      static_cast<std::size_t>(std::upper_bound(bins.start.begin(), bins.start.end(), window.lo) - bins.start.begin()) - 1;
  const std::size_t last =
      static_cast<std::size_t>(std::lower_bound(bins.start.begin(), bins.start.end(), window.hi) - bins.start.begin());
  double sum = 0;
  for (std::size_t b = first; b < last; ++b) {
    const double u = (x - bins.centre[b]) * invH;
    const double* m = &bins.moments[b * Order];
    double series = m[Order - 1];
    for (int k = Order - 2; k >= 0; --k) series = series * u + m[k];
    sum += std::exp(-0.5 * u * u) * series;
  }
  return sum / kRootTwoPi;
}

double directSum(std::span<const double> sorted, Window window, double x, double h) {
  double sum = 0;
  for (std::size_t i = window.lo; i < window.hi; ++i) sum += kernelTerm(x, sorted[i], h);
  return sum;
}

// The sum at x of the kernel terms of values first .. first+count-1, in vector lanes and with
// the fast exponential: the reference terms but for the exponential and for z = (x - v) / h
// rounded twice, through 1 / h, which moves each term by at most 8 ulp of exp(-z^2/2) z^2 / 2,
// under 3 ulp of the largest term. Every term is positive, so lanes change the rounding of
// the additions by at most count ulp of the sum.
__attribute__((target_clones("avx512f", "avx2", "default")))
double laneSum(const double* first, std::size_t count, double x, double invH) {
  ValueLanes sums = {};
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    ValueLanes v;
    std::memcpy(&v, first + i, sizeof v);
    const ValueLanes z = (x - v) * invH;
    ValueLanes terms = -0.5 * (z * z);
    fastExp(terms);
    sums += terms;
  }
  if (i < count) {
    // the last few values, padded with terms of exactly 0
    double rest[8];
    for (std::size_t q = 0; q < 8; ++q) rest[q] = i + q < count ? first[i + q] : x;
    ValueLanes v;
    std::memcpy(&v, rest, sizeof v);
    const ValueLanes z = (x - v) * invH;
    ValueLanes terms = -0.5 * (z * z);
    fastExp(terms);
    for (std::size_t q = count - i; q < 8; ++q) terms[q] = 0;
    sums += terms;
  }
  return (((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]))) / kRootTwoPi;
}

// Bounds on the reference sum of every grid point, from bounds(j) as {lower, upper} on the threads
// the sums use; the grid points whose upper bound reaches the largest lower bound may be the
// mode. A bound that is not a number rules nothing out; the sums after will see it.
template <class Bounds>
std::vector<int> pointsInDoubt(const std::array<bool, kDensityGridSize>& repeat, bool threaded, Bounds bounds) {
  DensityGrid lower{};
  DensityGrid upper{};
  parallelFor(2, threaded ? 2 : 1, [&](std::size_t part) {
    for (int j = static_cast<int>(part); j < kDensityGridSize; j += 2)
      if (!repeat[j]) std::tie(lower[j], upper[j]) = bounds(j);
  });
  double largestLower = -std::numeric_limits<double>::infinity();
  for (int j = 0; j < kDensityGridSize; ++j)
    if (!repeat[j]) largestLower = std::max(largestLower, lower[j]);
  std::vector<int> candidates;
  for (int j = 0; j < kDensityGridSize; ++j)
    if (!repeat[j] && !(upper[j] < largestLower)) candidates.push_back(j);
  return candidates;
}

// The rough first pass for the mode: float lanes, and only the values within this many
// bandwidths of a grid point; a bound on what it leaves out and on its rounding tells which grid
// points can still be the mode.
constexpr double kRoughReach = 5;
static_assert(0.5 * kRoughReach * kRoughReach * 1.001 < kFloatExpDomain, "the rough terms' exponents stay in floatExp's domain");

typedef float HalfFloatLanes __attribute__((vector_size(8 * sizeof(float))));

// -z^2 / 2 of sixteen values, z = (x - v) / h through 1 / h in doubles and then rounded to a float.
// Like fastExp, in place, so that no vector crosses a call.
[[gnu::always_inline]] inline void roughArguments(FloatLanes& a, const double* values, double x, double invH) {
  ValueLanes low, high;
  std::memcpy(&low, values, sizeof low);
  std::memcpy(&high, values + 8, sizeof high);
  const HalfFloatLanes zLow = __builtin_convertvector((x - low) * invH, HalfFloatLanes);
  const HalfFloatLanes zHigh = __builtin_convertvector((x - high) * invH, HalfFloatLanes);
  const FloatLanes z = __builtin_shufflevector(zLow, zHigh, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  a = (z * z) * -0.5f;
}

// Adds the sixteen floats to the eight doubles, in pairs.
[[gnu::always_inline]] inline void addWidened(ValueLanes& total, const FloatLanes& f) {
  const HalfFloatLanes low = __builtin_shufflevector(f, f, 0, 1, 2, 3, 4, 5, 6, 7);
  const HalfFloatLanes high = __builtin_shufflevector(f, f, 8, 9, 10, 11, 12, 13, 14, 15);
  total += __builtin_convertvector(low, ValueLanes) + __builtin_convertvector(high, ValueLanes);
}

// Values a rough block adds up in floats before its sums join the double ones.
constexpr std::size_t kRoughBlock = 8;

// The sum of exp(-z^2 / 2) (not yet divided by sqrt(2 pi)) of values first .. first+count-1,
// every one with |z| <= kRoughReach, in float lanes. Each lane adds at most kRoughBlock terms in
// floats before they join the double sums.
__attribute__((target_clones("avx512f", "avx2", "default")))
double roughSum(const double* first, std::size_t count, double x, double invH) {
  ValueLanes total = {};
  const std::size_t whole = count / 16 * 16;
  std::size_t i = 0;
  while (i < whole) {
    const std::size_t blockEnd = std::min(whole, i + 16 * kRoughBlock);
    FloatLanes block = {};
    for (; i < blockEnd; i += 16) {
      FloatLanes terms;
      roughArguments(terms, first + i, x, invH);
      floatExp(terms);
      block += terms;
    }
    addWidened(total, block);
  }
  if (i < count) {
    // the last few values, padded with x and their terms then set to exactly 0
    double rest[16];
    for (std::size_t q = 0; q < 16; ++q) rest[q] = i + q < count ? first[i + q] : x;
    FloatLanes terms;
    roughArguments(terms, rest, x, invH);
    floatExp(terms);
    for (std::size_t q = count - i; q < 16; ++q) terms[q] = 0;
    addWidened(total, terms);
  }
  return ((total[0] + total[1]) + (total[2] + total[3])) + ((total[4] + total[5]) + (total[6] + total[7]));
}

// An upper bound on exp(-z_true^2 / 2) for every value at least as far out as the one whose
// computed z = (x - v) * (1 / h) is given: z_true^2 >= z^2 (1 - 6 u) after three roundings.
double tailTerm(double z) { return std::exp(-0.5 * (z * z * (1 - 1e-14))) * (1 + 1e-12); }

// The grid points whose reference sum (kernelDensityNaive's, in any order) may be the largest,
// by bounds on it from the rough sums. roughSums receives the rough sums, divided by sqrt(2 pi).
//
// Against the true sum T of exp(-z^2 / 2), a rough sum S of the count values in reach errs by:
// - the float terms: z through doubles then a float and squared puts at most theta = 3.01 u
//   (u = 2^-24) on a = -z^2 / 2, so e^a moves by at most e^|a| theta - 1 relative, which is also
//   at most theta / e absolute; the float exponential adds kFloatExpRelativeError;
// - the sums: at most 8 float roundings a lane (kRoughBlock), then double ones;
// - the tail: every value out of reach adds at most the term of the nearest one on its side.
// A reference sum is within (n + 3800) x 2^-53 relative of T (the rounding of its n additions
// and of each term, whose exponent reaches 750), taken twice here, plus its underflows.
std::vector<int> roughCandidates(std::span<const double> sorted, const DensityGrid& x,
                                 const std::array<bool, kDensityGridSize>& repeat, double invH, bool threaded,
                                 DensityGrid& roughSums) {
  const std::size_t n = sorted.size();
  std::array<Window, kDensityGridSize> window{};
  // The same z as the lanes compute; it does not increase with v, and the grid ascends, so
  // both ends of the reach only move up, a few values at a time.
  std::size_t lo = 0, hi = 0;
  for (int j = 0; j < kDensityGridSize; ++j) {
    if (repeat[j]) continue;
    while (lo < n && (x[j] - sorted[lo]) * invH > kRoughReach) ++lo;
    hi = std::max(hi, lo);
    while (hi < n && (x[j] - sorted[hi]) * invH >= -kRoughReach) ++hi;
    window[j] = {lo, hi};
  }

  const double u = lane_exp_detail::kFloatUnit;
  const double theta = 3.01 * u;
  const double largestArgument = 0.5 * kRoughReach * kRoughReach * (1 + 1e-12);
  const double growth = std::exp(largestArgument * theta) * (1 + 1e-12);
  const double relativePerTerm = (1 + kFloatExpRelativeError) * growth - 1;
  const double absolutePerTerm = kFloatExpRelativeError * growth + 0.3679 * theta / (1 - theta);
  const double floatSums = 8 * u / (1 - 8 * u);
  const double reference = (static_cast<double>(n) + 4000) * 0x1p-52;
  const double underflows = (static_cast<double>(n) + 1) * 0x1p-1000;

  return pointsInDoubt(repeat, threaded, [&](int j) {
    const Window w = window[j];
    const std::size_t count = w.hi - w.lo;
    const double c = static_cast<double>(count);
    const double sum = count == 0 ? 0 : roughSum(sorted.data() + w.lo, count, x[j], invH);
    const double sums = floatSums + (c + 32) * 0x1p-52;
    const double termSum = sum * (1 + 2 * sums);  // at least the exact sum of the float terms
    const double terms = std::min(c * absolutePerTerm, relativePerTerm * termSum / (1 - relativePerTerm));
    // The 1% covers the rounding of these bounds themselves (E is at least 8 u S).
    const double error = (sums * termSum + terms + c * 0x1p-100) * 1.01;
    double tail = 0;
    if (w.lo > 0) tail += static_cast<double>(w.lo) * tailTerm((x[j] - sorted[w.lo - 1]) * invH);
    if (w.hi < n) tail += static_cast<double>(n - w.hi) * tailTerm((x[j] - sorted[w.hi]) * invH);
    roughSums[j] = sum / kRootTwoPi;
    return std::pair{(sum - error) * (1 - reference) - underflows, (sum + error + tail) * (1 + reference) + underflows};
  });
}

// The rough first pass for the mode of a long column: the binned sums with fewer Taylor terms, of
// the values within this many bandwidths only. Bounds on what that leaves out tell which grid
// points can still be the mode; only those are summed as precisely as before.
constexpr double kRoughBinnedReach = 8;
constexpr int kRoughOrder = 8;

// The grid points whose reference sum may be the largest, by bounds on it from rough binned
// sums, which go to roughSums. Against the true sum T of the values a bin holds, its rough sum errs
// by:
// - the Taylor series of exp(u t) cut after kRoughOrder terms: |u| <= reach + 1/16 for the bins in
//   reach and |t| <= 1/32, so the rest is at most |ut|^K / K! e^|ut| of exp(u t) >= e^-|ut|;
// - rounding: the moments and the series add terms whose magnitudes sum to at most e^(2|ut|)
//   times T, each with a few dozen roundings, and z's roundings move the exponent by at most
//   z^2 x 4 u: well inside (n + 4000) x 2^-50 relative;
// - the values out of reach: each at most the term of the nearest one on its side.
// A reference sum is within (n + 3800) x 2^-53 relative of T, taken twice here.
std::vector<int> roughBinnedCandidates(std::span<const double> sorted, const DensityGrid& x,
                                       const std::array<bool, kDensityGridSize>& repeat, double h, bool threaded,
                                       DensityGrid& roughSums) {
  const std::size_t n = sorted.size();
  std::array<Window, kDensityGridSize> window{};
  std::vector<Window> ranges;
  for (int j = 0; j < kDensityGridSize; ++j) {
    if (repeat[j]) continue;
    const Window w = reachOf(sorted, x[j], h, kRoughBinnedReach);
    window[j] = w;
    if (w.hi == w.lo) continue;
    if (!ranges.empty() && w.lo <= ranges.back().hi)
      ranges.back().hi = std::max(ranges.back().hi, w.hi);
    else
      ranges.push_back(w);
  }
  const Bins bins = ranges.empty() ? Bins{} : buildBinsOver<kRoughOrder>(sorted, ranges, h, threaded);

  const double ut = (kRoughBinnedReach + 1.0 / 16) * kBinHalfWidth;
  double truncation = std::exp(2 * ut);
  for (int k = 1; k <= kRoughOrder; ++k) truncation *= ut / k;
  const double relative = truncation * 1.01 + (static_cast<double>(n) + 4000) * 0x1p-50;
  const double reference = (static_cast<double>(n) + 4000) * 0x1p-52;

  return pointsInDoubt(repeat, threaded, [&](int j) {
    const Window w = window[j];
    const double sum = w.hi > w.lo ? binnedSum<kRoughOrder>(bins, w, x[j], h) : 0;
    double tail = 0;
    if (w.lo > 0) tail += static_cast<double>(w.lo) * tailTerm((x[j] - sorted[w.lo - 1]) * (1 / h)) / kRootTwoPi;
    if (w.hi < n) tail += static_cast<double>(n - w.hi) * tailTerm((x[j] - sorted[w.hi]) * (1 / h)) / kRootTwoPi;
    roughSums[j] = sum;
    // binnedSum also takes the values of a bin that straddles the reach: true terms, which only
    // make the lower bound safer and are counted twice in the upper one
    const double lower = sum / (1 + relative) * (1 - reference);
    const double upper = (sum / (1 - relative) + tail) * (1 + reference);
    // not expected with finite inputs; such a point stays in doubt
    if (!std::isfinite(lower) || !std::isfinite(upper))
      return std::pair{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    return std::pair{lower, upper};
  });
}

bool allFinite(std::span<const double> sorted, double min, double max, double h) {
  if (sorted.empty()) return false;
  if (!std::isfinite(sorted.front()) || !std::isfinite(sorted.back())) return false;
  if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min)) return false;
  if (!std::isfinite(h) || !(h > 0) || !std::isfinite(1 / h)) return false;
  // Bin centres and reaches stay finite.
  return std::isfinite(std::max(std::abs(min), std::abs(max)) + 64 * h);
}

}  // namespace

DensityGrid densityGrid(double min, double max) {
  DensityGrid grid;
  for (int j = 0; j < kDensityGridSize; ++j) grid[j] = min + j * (max - min) * 0.005;
  return grid;
}

double kernelTerm(double x, double v, double h) {
  const double z = (x - v) / h;
  return std::exp(-0.5 * (z * z)) / kRootTwoPi;
}

KernelDensity kernelDensityNaive(std::span<const double> values, double min, double max, double h) {
  KernelDensity result;
  result.grid = densityGrid(min, max);
  result.sums.fill(0);
  for (double v : values)
    for (int j = 0; j < kDensityGridSize; ++j) result.sums[j] += kernelTerm(result.grid[j], v, h);
  for (int j = 1; j < kDensityGridSize; ++j)
    if (result.sums[j] > result.sums[result.modeIndex]) result.modeIndex = j;
  return result;
}

KernelDensity kernelDensity(std::span<const double> sorted, std::span<const double> summationOrder,
                            double min, double max, double h, KernelSums wanted) {
  if (!allFinite(sorted, min, max, h)) return kernelDensityNaive(summationOrder, min, max, h);

  const std::size_t n = sorted.size();
  const bool sortedOrder = summationOrder.data() == sorted.data() && summationOrder.size() == n;
  const bool threaded = useTwoThreads(n);
  const bool lanes = wanted == KernelSums::forTheMode;
  const double invH = 1 / h;
  const std::size_t directLimit = lanes ? kLaneLimit : kDirectLimit;
  KernelDensity result;
  result.grid = densityGrid(min, max);
  const DensityGrid& x = result.grid;

  // A grid point equal to the one before it has the same sum and can never be the mode.
  std::array<bool, kDensityGridSize> repeat{};
  std::vector<int> points;  // the grid points to sum
  for (int j = 0; j < kDensityGridSize; ++j) {
    repeat[j] = j > 0 && x[j] == x[j - 1];
    if (!repeat[j]) points.push_back(j);
  }
  // For the mode, rough sums first rule out most grid points (float lanes for a short column,
  // binned for a long one); those left are summed as below.
  if (lanes) {
    points = n <= kLaneLimit ? roughCandidates(sorted, x, repeat, invH, threaded, result.sums)
                             : roughBinnedCandidates(sorted, x, repeat, h, threaded, result.sums);
    result.roughCandidates = static_cast<int>(points.size());
    for (int j = 1; j < kDensityGridSize; ++j)
      if (repeat[j]) result.sums[j] = result.sums[j - 1];
    if (points.size() == 1) {
      result.modeIndex = points.front();
      return result;
    }
  }

  std::array<Window, kDensityGridSize> window;
  // Bins are needed only where many values are in reach; the windows move up with the grid
  // points, so those that overlap join into a few ranges.
  std::vector<Window> binned;
  for (int j : points) {
    const Window w = reachOf(sorted, x[j], h);
    window[j] = w;
    if (w.hi - w.lo <= directLimit) continue;
    if (!binned.empty() && w.lo <= binned.back().hi)
      binned.back().hi = std::max(binned.back().hi, w.hi);
    else
      binned.push_back(w);
  }
  const Bins bins = binned.empty() ? Bins{} : buildBinsOver(sorted, binned, h, threaded);

  // exact[j]: the approximate sum is already the reference sum bit for bit.
  std::array<bool, kDensityGridSize> exact{};
  parallelFor(2, threaded ? 2 : 1, [&](std::size_t part) {
    for (std::size_t k = part; k < points.size(); k += 2) {
      const int j = points[k];
      if (window[j].hi - window[j].lo > directLimit) {
        result.sums[j] = binnedSum(bins, window[j], x[j], h);
      } else if (lanes) {
        result.sums[j] = laneSum(sorted.data() + window[j].lo, window[j].hi - window[j].lo, x[j], invH);
      } else {
        result.sums[j] = directSum(sorted, window[j], x[j], h);
        exact[j] = sortedOrder;
      }
    }
  });
  for (int j = 1; j < kDensityGridSize; ++j)
    if (repeat[j]) result.sums[j] = result.sums[j - 1];

  // Candidates: every grid point whose sum may still be the largest. A reference sum is within
  // (n + 3800) x 2^-53 relative of the true sum (rounding of n additions, and of each term's
  // exponent up to 750); the approximate sums within about 12000 x 2^-53. Twice their total is
  // enough; the margin doubles that again. A lane sum of w values (w <= kLaneLimit, w <= n) is
  // within (2 w + 70 + 3 w) x 2^-53 of the largest sum, which is at least the one term of 1 at the
  // first grid point, the minimum: two of them, or one with an approximate sum, stay inside the
  // margin while w <= 13,000.
  double largest = 0;
  for (int j : points) largest = std::max(largest, result.sums[j]);
  const double margin = 4 * (static_cast<double>(n) + 20000) * 0x1p-53;
  const double threshold = largest * (1 - margin);
  std::vector<int> candidates;
  for (int j : points)
    if (result.sums[j] >= threshold) candidates.push_back(j);
  // Not expected with finite inputs; the plain computation is always right.
  const bool broken = std::any_of(result.sums.begin(), result.sums.end(), [](double d) { return std::isnan(d); });
  if (candidates.empty() || broken) return kernelDensityNaive(summationOrder, min, max, h);
  if (candidates.size() == 1) {
    result.modeIndex = candidates.front();
    return result;
  }

  // The reference sums of the candidates, term for term in the reference order. Terms outside a
  // candidate's reach are exactly +0 and leave a sum unchanged, so they are skipped.
  const std::size_t count = candidates.size();
  result.summedAgain =
      static_cast<int>(std::count_if(candidates.begin(), candidates.end(), [&](int j) { return !exact[j]; }));
  std::vector<double> reference(count, 0);
  std::vector<double> lowest(count);
  std::vector<double> highest(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Window w = window[candidates[k]];
    lowest[k] = w.hi > w.lo ? sorted[w.lo] : std::numeric_limits<double>::infinity();
    highest[k] = w.hi > w.lo ? sorted[w.hi - 1] : -std::numeric_limits<double>::infinity();
  }
  parallelFor(2, threaded && count > 1 ? 2 : 1, [&](std::size_t part) {
    for (std::size_t k = part; k < count; k += 2) {
      const int j = candidates[k];
      if (exact[j]) {
        reference[k] = result.sums[j];
      } else if (sortedOrder) {
        reference[k] = directSum(sorted, window[j], x[j], h);
      } else {
        double sum = 0;
        for (double v : summationOrder)
          if (v >= lowest[k] && v <= highest[k]) sum += kernelTerm(x[j], v, h);
        reference[k] = sum;
      }
    }
  });
  std::size_t best = 0;
  for (std::size_t k = 1; k < count; ++k)
    if (reference[k] > reference[best]) best = k;
  result.modeIndex = candidates[best];
  return result;
}

}  // namespace varno
