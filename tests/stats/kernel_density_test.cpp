// Kernel density: the fast sums against the plain 200 x n sums, the exact mode and its ties.
#include "stats/kernel_density.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "stats/column_sample.h"
#include "stats/lane_exp.h"

namespace varno {
namespace {

struct Sample {
  std::vector<double> rowOrder;
  std::vector<double> sorted;
  double min;
  double max;
};

Sample makeSample(std::vector<double> values) {
  Sample s{values, values, 0, 0};
  sortSample(s.sorted);
  s.min = *std::min_element(values.begin(), values.end());
  s.max = *std::max_element(values.begin(), values.end());
  return s;
}

// Compares the fast result, with its sums as shown and as the mode needs them, with the plain one
// in both summation orders: the mode index exactly, the shown sums within 1e-6 relative wherever
// they are above 1% of the peak, the mode's sums within 1e-11 of the peak everywhere, or 1e-5
// where they are the rough float sums (which leave out the few values far away in these samples).
void expectMatchesNaive(const Sample& s, double h, const std::string& label) {
  const KernelDensity rowNaive = kernelDensityNaive(s.rowOrder, s.min, s.max, h);
  const KernelDensity rowFast = kernelDensity(s.sorted, s.rowOrder, s.min, s.max, h);
  EXPECT_EQ(rowFast.modeIndex, rowNaive.modeIndex) << label << " (row order)";
  const KernelDensity sortedNaive = kernelDensityNaive(s.sorted, s.min, s.max, h);
  const KernelDensity sortedFast = kernelDensity(s.sorted, s.sorted, s.min, s.max, h);
  EXPECT_EQ(sortedFast.modeIndex, sortedNaive.modeIndex) << label << " (sorted order)";
  const KernelDensity rowLanes = kernelDensity(s.sorted, s.rowOrder, s.min, s.max, h, KernelSums::forTheMode);
  EXPECT_EQ(rowLanes.modeIndex, rowNaive.modeIndex) << label << " (row order, lanes)";
  const KernelDensity sortedLanes = kernelDensity(s.sorted, s.sorted, s.min, s.max, h, KernelSums::forTheMode);
  EXPECT_EQ(sortedLanes.modeIndex, sortedNaive.modeIndex) << label << " (sorted order, lanes)";

  const double peak = *std::max_element(rowNaive.sums.begin(), rowNaive.sums.end());
  for (int j = 0; j < kDensityGridSize; ++j) {
    ASSERT_EQ(rowFast.grid[j], rowNaive.grid[j]);
    if (rowNaive.sums[j] < 0.01 * peak) continue;
    ASSERT_NEAR(rowFast.sums[j], rowNaive.sums[j], 1e-6 * rowNaive.sums[j]) << label << " at grid point " << j;
  }
  const double lanesTolerance = rowLanes.roughCandidates > 0 ? 1e-5 : 1e-11;
  for (int j = 0; j < kDensityGridSize; ++j)
    ASSERT_NEAR(rowLanes.sums[j], rowNaive.sums[j], lanesTolerance * peak)
        << label << " at grid point " << j << " (lanes)";
}

// n normal draws about centre, rounded to floats as a table holds them.
std::vector<double> floatDraws(std::mt19937& rng, std::normal_distribution<double>& normal, int n, double centre,
                               double spread) {
  std::vector<double> values(n);
  for (double& v : values) v = centre + spread * static_cast<float>(normal(rng));
  return values;
}

enum class Shape { normal, bimodal, heavyTailed, fewIntegers, skewed };

std::vector<double> draw(Shape shape, int n, std::mt19937& rng) {
  std::normal_distribution<double> normal(0, 1);
  std::cauchy_distribution<double> cauchy(0, 1);
  std::uniform_int_distribution<int> small(0, 4);
  std::bernoulli_distribution coin(0.3);
  std::exponential_distribution<double> exponential(5);
  std::vector<double> values(n);
  for (double& v : values) {
    switch (shape) {
      case Shape::normal: v = 0.3 + 0.05 * normal(rng); break;
      case Shape::bimodal: v = coin(rng) ? -2 + 0.5 * normal(rng) : 1.5 + 0.3 * normal(rng); break;
      case Shape::heavyTailed: v = cauchy(rng); break;
      case Shape::fewIntegers: v = small(rng); break;
      case Shape::skewed: v = exponential(rng); break;
    }
    v = static_cast<float>(v);  // samples come from a table of floats
  }
  return values;
}

TEST(KernelDensity, FastModeAndSumsMatchThePlainComputation) {
  const Shape shapes[] = {Shape::normal, Shape::bimodal, Shape::heavyTailed, Shape::fewIntegers, Shape::skewed};
  const char* names[] = {"normal", "bimodal", "heavy-tailed", "few integers", "skewed"};
  // Bandwidths from the ends of the track bar and around the usual default.
  const double bandwidths[] = {std::exp(-10.0), std::exp(-5.0), 0.01, 0.2, std::exp(3.0)};
  const int sizes[] = {2, 3, 40, 700, 2500, 9000, 20000};
  std::mt19937 rng(2024);
  int round = 0;
  for (int s = 0; s < 5; ++s) {
    for (double h : bandwidths) {
      const int n = sizes[round++ % 7];
      const Sample sample = makeSample(draw(shapes[s], n, rng));
      expectMatchesNaive(sample, h, std::string(names[s]) + ", n = " + std::to_string(n) + ", h = " + std::to_string(h));
    }
  }
}

TEST(KernelDensity, SymmetricPeaksAreSettledByTheExactSums) {
  // 0, 1, 0, 1, ...: the two bumps are mirror images, so the sums at x and 1 - x differ only by
  // rounding and the plain computation picks one of them by its last bits. Below 2000 values in
  // reach the terms are added directly, above that the moment sums only shortlist candidates.
  for (int n : {600, 6000}) {
    std::vector<double> values(n);
    for (int i = 0; i < n; ++i) values[i] = i % 2;
    const Sample sample = makeSample(values);
    for (double h : {0.3, 0.4, 0.45}) expectMatchesNaive(sample, h, "n = " + std::to_string(n) + ", h = " + std::to_string(h));
  }
}

TEST(KernelDensity, ManyEqualValuesInReach) {
  std::mt19937 rng(5);
  const std::vector<double> fewIntegers = draw(Shape::fewIntegers, 20000, rng);
  struct Case {
    std::vector<double> values;
    double h;
  };
  const Case cases[] = {
      {fewIntegers, std::exp(-10.0)},  // thousands of values exactly on some grid points
      {fewIntegers, 0.3},
      {std::vector<double>(5000, 2.5), 0.1},  // a single value: all grid points coincide
  };
  for (const Case& c : cases) expectMatchesNaive(makeSample(c.values), c.h, "h = " + std::to_string(c.h));
}

TEST(KernelDensity, LaneSumsGiveTheModeOfThePlainSums) {
  std::mt19937 rng(30);
  std::normal_distribution<double> normal(0, 1);
  const auto normalSample = [&](int n, double centre, double spread) {
    return floatDraws(rng, normal, n, centre, spread);
  };
  std::vector<double> alternating(1000);
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 == 0 ? -1 : 1;
  std::vector<double> ties = normalSample(4000, 0, 1);
  for (double& v : ties) v = std::round(v * 4) / 4;
  std::vector<double> farApart = normalSample(500, 0, 1);
  farApart.push_back(1e12);
  struct Case {
    const char* label;
    std::vector<double> values;
    double h;
  };
  const Case cases[] = {
      {"two values", {0.25, 0.75}, 0.3},
      {"two values, narrow kernel", {0.25, 0.75}, std::exp(-10.0)},
      {"a constant", std::vector<double>(300, 0.125), 0.01},
      {"mirror-image bumps", alternating, 0.6},  // the mode is settled by summing again
      {"ties on a quarter grid", ties, 0.2},
      {"1000 normal", normalSample(1000, 0, 1), 0.27},
      {"7999 normal (lanes and a tail)", normalSample(7999, 5, 2), 0.6},
      {"100000 normal", normalSample(100000, 0, 1), 0.1},
      {"100000 normal, narrow kernel", normalSample(100000, 0, 1), 0.002},
      {"frequencies near 0", normalSample(1000, 1e-300, 1e-302), 3e-303},
      {"a large offset", normalSample(1000, 1e15, 1), 0.3},
      {"huge values", normalSample(1000, 1e300, 1e298), 1e297},
      {"one value far apart", farApart, 0.3},
      {"a wide kernel", normalSample(700, 0, 1), std::exp(3.0)},
  };
  for (const Case& c : cases) expectMatchesNaive(makeSample(c.values), c.h, c.label);

  // The mirror-image bumps tie to the last bits, so the lane sums cannot tell their peaks apart.
  const Sample mirror = makeSample(alternating);
  const KernelDensity lanes =
      kernelDensity(mirror.sorted, mirror.rowOrder, mirror.min, mirror.max, 0.6, KernelSums::forTheMode);
  EXPECT_GE(lanes.summedAgain, 2);
}

TEST(KernelDensity, RoughSumsGiveTheModeOfThePlainSums) {
  std::mt19937 rng(77);
  std::normal_distribution<double> normal(0, 1);
  const auto normalSample = [&](int n, double centre, double spread) {
    return floatDraws(rng, normal, n, centre, spread);
  };
  std::vector<double> alternating(1000);
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = static_cast<double>(i % 2);
  std::vector<double> ties = normalSample(4000, 0, 1);
  for (double& v : ties) v = std::round(v * 8) / 8;
  std::vector<double> subnormal = normalSample(1000, 0, 1);
  for (double& v : subnormal) v *= 1e-309;
  struct Case {
    const char* label;
    std::vector<double> values;
    double h;
  };
  const Case cases[] = {
      {"2 values", {-0.4, 1.1}, 0.5},
      {"3 values", {0.1, 0.15, 0.9}, 0.2},
      {"10 values", normalSample(10, 2, 1), 0.8},
      {"1000 normal", normalSample(1000, 0, 1), 0.27},
      {"4000 normal", normalSample(4000, -3, 0.5), 0.1},
      {"1e5 normal (rough binned sums)", normalSample(100000, 0, 1), 0.1},
      {"ties on an eighth grid", ties, 0.2},
      {"a constant", std::vector<double>(1000, -7.25), 0.01},
      {"two values, bit-identical peaks", {1, 0}, 0.45},
      {"mirror-image bumps", alternating, 0.45},
      {"1e-300 scale", normalSample(1000, 3e-300, 1e-300), 2.5e-301},
      {"1e300 scale", normalSample(1000, -2e300, 1e300), 2.5e299},
      {"mixed signs", normalSample(2000, 0, 1e4), 3e3},
      {"subnormal values", subnormal, 0x1.2p-1022},
  };
  for (const Case& c : cases) {
    const Sample s = makeSample(c.values);
    expectMatchesNaive(s, c.h, c.label);
    const KernelDensity lanes = kernelDensity(s.sorted, s.rowOrder, s.min, s.max, c.h, KernelSums::forTheMode);
    EXPECT_GT(lanes.roughCandidates, 0) << c.label;  // float lanes, or binned above 8,000 values
  }

  // Peaks that tie to the last bits pass the rough bounds, the lane sums and the exact sums.
  const Sample mirror = makeSample(alternating);
  const KernelDensity lanes =
      kernelDensity(mirror.sorted, mirror.rowOrder, mirror.min, mirror.max, 0.45, KernelSums::forTheMode);
  EXPECT_GE(lanes.roughCandidates, 2);
  EXPECT_GE(lanes.summedAgain, 2);
}

TEST(KernelDensity, ValuesJustOutOfRoughReachCanDecideTheMode) {
  // 2000 values at 0 and 2000 at grid point 150, one of them moved so that its sum there falls
  // short of the one at 0 by 0.005 terms; but 1500 values on either side, five bandwidths away
  // and a hair more, add 0.0105 terms there: the mode is at 150, from values the rough sums leave
  // out and only bound.
  const DensityGrid grid = densityGrid(0, 1);
  const double peak = grid[150];
  const double h = (1 - peak) / 5.01;
  std::vector<double> values(2000, 0.0);
  values.insert(values.end(), 1999, peak);
  values.push_back(peak + 0.1 * h);
  values.insert(values.end(), 1500, 2 * peak - 1);
  values.insert(values.end(), 1500, 1.0);
  const Sample s = makeSample(values);
  ASSERT_EQ(s.min, 0);
  ASSERT_EQ(s.max, 1);
  const KernelDensity naive = kernelDensityNaive(s.rowOrder, s.min, s.max, h);
  ASSERT_EQ(naive.modeIndex, 150);
  ASSERT_LT(naive.sums[150] - naive.sums[0], 0.01);
  expectMatchesNaive(s, h, "values just out of reach");
}

// The largest error of the lanes' exponential against std::exp over evenly spaced inputs from
// lowest to 0, in units of the last place of the true value, or absolute below 2^-1022.
double worstLaneExpError(double lowest, int steps) {
  double worst = 0;
  for (int s = 0; s <= steps; s += 8) {
    ValueLanes a;
    for (int q = 0; q < 8; ++q) a[q] = lowest * (1 - static_cast<double>(std::min(s + q, steps)) / steps);
    ValueLanes e = a;
    fastExp(e);
    for (int q = 0; q < 8; ++q) {
      const double exact = std::exp(a[q]);
      const double unit = exact >= 0x1p-1022 ? std::ldexp(1.0, std::ilogb(exact) - 52) : 0x1p-1022;
      worst = std::max(worst, std::abs(e[q] - exact) / unit);
    }
  }
  return worst;
}

TEST(KernelDensity, LaneExponentialIsWithin64UnitsInTheLastPlace) {
  EXPECT_LE(worstLaneExpError(-750, 3000000), 64);
  EXPECT_LE(worstLaneExpError(-1, 1000000), 64);
}

TEST(KernelDensity, FloatExponentialStaysWithinItsBound) {
  // The bound is what the rough sums claim, and tight enough to rule out grid points.
  ASSERT_LT(kFloatExpRelativeError, 1e-6);
  // Every float in [-kFloatExpDomain, 0] in each power of two down to 2^-40, 2^16 per power of
  // two, and the inputs near the ends of each reduction interval, (k + 1/2) ln 2.
  std::vector<float> inputs = {0.0f, -0.0f, -kFloatExpDomain, -0x1p-149f};
  for (int e = -40; e < 6; ++e) {
    const float low = std::ldexp(1.0f, e);
    for (int i = 0; i < 65536; ++i) inputs.push_back(-(low + low * static_cast<float>(i) / 65536));
  }
  for (int k = 0; k < 87; ++k) {
    float a = -static_cast<float>((k + 0.5) * 0.6931471805599453);
    for (int i = 0; i < 64; ++i) a = std::nextafter(a, 0.0f);
    for (int i = 0; i < 128; ++i, a = std::nextafter(a, -1.0f)) inputs.push_back(a);
  }
  std::erase_if(inputs, [](float a) { return a < -kFloatExpDomain; });
  double worst = 0;
  for (std::size_t i = 0; i < inputs.size(); i += 16) {
    FloatLanes a{};
    for (std::size_t q = 0; q < 16; ++q) a[q] = inputs[std::min(i + q, inputs.size() - 1)];
    FloatLanes e = a;
    floatExp(e);
    for (std::size_t q = 0; q < 16; ++q) {
      const double exact = std::exp(static_cast<double>(a[q]));
      worst = std::max(worst, std::abs(e[q] - exact) / exact);
      ASSERT_LE(std::abs(e[q] - exact), kFloatExpRelativeError * exact) << "a = " << a[q];
    }
  }
  // The sweep reaches errors of a float's own rounding, so it would see a wrong coefficient.
  EXPECT_GT(worst, 0x1p-25);
}

TEST(KernelDensity, BitIdenticalPeaksGoToTheLowerGridPoint) {
  // With {0, 1} the sums at x and 1 - x add the same two terms in swapped order; at h = 0.45
  // the peaks of the two bumps fall on grid points 30 and 170.
  const Sample s = makeSample({1, 0});
  const KernelDensity naive = kernelDensityNaive(s.rowOrder, 0, 1, 0.45);
  ASSERT_EQ(naive.sums[30], naive.sums[170]);
  EXPECT_EQ(naive.modeIndex, 30);
  EXPECT_EQ(kernelDensity(s.sorted, s.rowOrder, 0, 1, 0.45).modeIndex, 30);
  EXPECT_EQ(kernelDensity(s.sorted, s.sorted, 0, 1, 0.45).modeIndex, 30);
}

TEST(KernelDensity, NonFiniteOrHugeValuesGiveThePlainResult) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> values;
    double h;
  };
  const Case cases[] = {
      {{1, nan, 2, 3}, 0.5},
      {{1, inf, 2}, 0.5},
      {{-inf, 0, 1}, 0.5},
      {{-1e308, 1e308, 0}, 0.5},               // the range overflows
      {{1.6e308, 1.7e308, 1.65e308}, 1e307},   // bin centres would overflow
      {{1, 2, 3}, nan},
  };
  for (const Case& c : cases) {
    std::vector<double> sorted = c.values;
    sortSample(sorted);
    double min = 1.7e308, max = -1.7e308;
    for (double v : c.values) {
      if (v < min) min = v;
      if (v > max) max = v;
    }
    const KernelDensity naive = kernelDensityNaive(c.values, min, max, c.h);
    const KernelDensity fast = kernelDensity(sorted, c.values, min, max, c.h);
    EXPECT_EQ(fast.modeIndex, naive.modeIndex);
  }
}

TEST(KernelDensity, GridStopsOneStepShortOfTheMaximum) {
  const DensityGrid grid = densityGrid(-1, 3);
  EXPECT_EQ(grid[0], -1);
  EXPECT_DOUBLE_EQ(grid[199], -1 + 0.995 * 4);
  EXPECT_TRUE(std::is_sorted(grid.begin(), grid.end()));
}

}  // namespace
}  // namespace varno

namespace varno {
namespace {

// Above 8,000 values the mode starts from rough binned sums: every case must give the plain mode,
// and mirror-image bumps, which the rough sums cannot tell apart, must go on to the exact sums.
TEST(KernelDensity, RoughBinnedSumsGiveTheModeOfThePlainSums) {
  std::mt19937 rng(31);
  std::normal_distribution<double> normal(0, 1);
  const auto normalSample = [&](int n, double centre, double spread) {
    return floatDraws(rng, normal, n, centre, spread);
  };
  std::vector<double> mirror = normalSample(10000, 3, 1);
  const std::size_t half = mirror.size();
  for (std::size_t i = 0; i < half; ++i) mirror.push_back(-mirror[i]);
  std::vector<double> quarters = normalSample(30000, 0, 1);
  for (double& v : quarters) v = std::round(v * 4) / 4;
  std::vector<double> outlier = normalSample(9000, 0, 1);
  outlier.push_back(1e9);
  struct Case {
    const char* label;
    std::vector<double> values;
    double h;
    bool inDoubt;  // more than one grid point left by the rough sums
  };
  const Case cases[] = {
      {"8001 normal", normalSample(8001, 0, 1), 0.15, false},
      {"50000 normal, wide kernel", normalSample(50000, 0, 1), 0.8, false},
      {"50000 normal, narrow kernel", normalSample(50000, 0, 1), 0.001, false},
      {"mirror-image bumps", mirror, 0.3, true},
      {"ties on a quarter grid", quarters, 0.05, false},
      {"one value far apart", outlier, 0.2, false},
      {"tiny scale", normalSample(20000, 1e-200, 1e-202), 1e-203, false},
  };
  for (const Case& c : cases) {
    const Sample s = makeSample(c.values);
    const KernelDensity naive = kernelDensityNaive(s.rowOrder, s.min, s.max, c.h);
    for (bool sortedOrder : {false, true}) {
      const KernelDensity rough = kernelDensity(s.sorted, sortedOrder ? s.sorted : s.rowOrder, s.min, s.max, c.h,
                                                KernelSums::forTheMode);
      const KernelDensity reference = sortedOrder ? kernelDensityNaive(s.sorted, s.min, s.max, c.h) : naive;
      EXPECT_EQ(rough.modeIndex, reference.modeIndex) << c.label << (sortedOrder ? " (sorted order)" : "");
      EXPECT_GE(rough.roughCandidates, 1) << c.label;
      if (c.inDoubt) EXPECT_GE(rough.roughCandidates, 2) << c.label;
    }
  }
}

}  // namespace
}  // namespace varno
