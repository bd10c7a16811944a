// Column samples: retained rows, the model filter, widening, and sorting with NaNs.
#include "stats/column_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace varno {
namespace {

// Column 0: values 0.1 .. 0.6 as floats; column 1: model numbers.
SampleTable makeTable() {
  SampleTable table(2, 6);
  const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  const float models[] = {1, 3, 3, 2, 3.0000002f, 3};
  for (int r = 0; r < 6; ++r) {
    table.cell(0, r) = values[r];
    table.cell(1, r) = models[r];
  }
  return table;
}

TEST(GatherColumnSample, KeepsTheRetainedRowsThatPassTheFilter) {
  const SampleTable table = makeTable();
  struct Case {
    RowRange rows;
    int modelFilter;
    int modelColumn;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {{0, 6}, 0, 1, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}},
      {{1, 4}, 0, 1, {0.2f, 0.3f, 0.4f}},
      {{0, 6}, 3, 1, {0.2f, 0.3f, 0.6f}},  // 3.0000002 is not model 3
      {{2, 6}, 3, 1, {0.3f, 0.6f}},
      {{0, 6}, 3, -1, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}},  // no model column: no filter
      {{0, 6}, 7, 1, {}},
      {{-5, 100}, 2, 1, {0.4f}},  // rows clamped to the table
      {{4, 2}, 0, 1, {}},
  };
  for (const Case& c : cases) {
    const std::vector<double> sample = gatherColumnSample(table, 0, c.rows, c.modelFilter, c.modelColumn);
    // Widened exactly: 0.2f is 0.20000000298..., not 0.2.
    const std::vector<double> expected(c.expected.begin(), c.expected.end());
    EXPECT_EQ(sample, expected) << "rows " << c.rows.begin << ".." << c.rows.end << ", model " << c.modelFilter;
  }
}

TEST(GatherColumnSample, MissingColumnsGiveAnEmptySample) {
  const SampleTable table = makeTable();
  EXPECT_TRUE(gatherColumnSample(table, 2, {0, 6}, 0, -1).empty());
  EXPECT_TRUE(gatherColumnSample(table, -1, {0, 6}, 0, -1).empty());
  EXPECT_TRUE(gatherColumnSample(table, 0, {0, 6}, 3, 5).empty());
}

TEST(SortSample, SortsAscendingWithNaNsLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 rng(9);
  std::normal_distribution<double> normal;
  for (std::size_t n : {std::size_t{10}, std::size_t{200000}}) {  // one plain sort; two halves merged
    std::vector<double> values(n);
    for (double& v : values) v = normal(rng);
    values[3] = nan;
    values[n / 2] = nan;
    values[n - 1] = -std::numeric_limits<double>::infinity();
    std::vector<double> expected;
    for (double v : values)
      if (!std::isnan(v)) expected.push_back(v);
    std::sort(expected.begin(), expected.end());
    sortSample(values);
    ASSERT_TRUE(std::isnan(values[n - 1]) && std::isnan(values[n - 2]));
    values.resize(n - 2);
    EXPECT_EQ(values, expected) << "n = " << n;
  }
}


// Samples of floats widened take a sort of their own: it must give what sorting the doubles gives,
// -0 just before +0, and leave samples that are no floats to the other.
TEST(SortSample, FloatSamplesSortAsTheirDoubles) {
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<float>::denorm_min();
  std::mt19937 rng(11);
  std::normal_distribution<float> normal;
  struct Case {
    const char* what;
    std::vector<double> values;
  };
  auto floats = [&](std::size_t n, float scale, float shift) {
    std::vector<double> v(n);
    for (double& x : v) x = normal(rng) * scale + shift;
    return v;
  };
  std::vector<Case> cases = {
      {"normal floats", floats(5000, 1, 0)},
      {"narrow range far from zero", floats(5000, 1e-3f, 1000)},
      {"one value", std::vector<double>(1000, 0.25)},
      {"wide range", floats(5000, 1e30f, 0)},
  };
  std::vector<double> signs = floats(4000, 1, 0);
  for (std::size_t i = 0; i < signs.size(); i += 7) signs[i] = i % 2 ? -0.0 : 0.0;
  signs[1] = inf;
  signs[2] = -inf;
  signs[5] = tiny;
  signs[6] = -tiny;
  cases.push_back({"zeros of both signs, infinities, subnormals", signs});
  std::vector<double> oneDouble = floats(3000, 1, 0);
  oneDouble[100] = 0.1;  // no float
  cases.push_back({"one value that is no float", oneDouble});
  std::vector<double> huge = floats(3000, 1, 0);
  huge[200] = 1e300;  // beyond the floats' range
  cases.push_back({"one value beyond the floats", huge});
  for (Case& c : cases) {
    std::vector<double> expected = c.values;
    std::stable_sort(expected.begin(), expected.end(), [](double a, double b) {
      return a < b || (a == b && std::signbit(a) && !std::signbit(b));
    });
    sortSample(c.values);
    ASSERT_EQ(c.values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(c.values[i], expected[i]) << c.what << ", at " << i;
      ASSERT_EQ(std::signbit(c.values[i]), std::signbit(expected[i])) << c.what << ", at " << i;
    }
  }
}

}  // namespace
}  // namespace varno
