// Number tokens: the float at the start of a text, whole tokens, and why a token is no number.
#include "core/number_token.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>
#include <optional>
#include <string>

namespace varno {
namespace {

TEST(NumberToken, ReadsTheLongestFloatAtTheStart) {
  const struct {
    const char* text;
    int length;  // characters read; -1: no number there
    float value;
  } cases[] = {
      {"1.5 2", 3, 1.5f},       {"+2.5", 4, 2.5f},        {"-.25,", 4, -0.25f},     {"5.e1x", 4, 50.0f},
      {"1e+", 1, 1.0f},         {"0x10", 1, 0.0f},        {"7e2e3", 3, 700.0f},     {"1e-60", 5, 0.0f},
      {"-", -1, 0},             {"+-5", -1, 0},           {"--5", -1, 0},           {"nan", -1, 0},
      {"inf", -1, 0},           {"-infinity", -1, 0},     {"e5", -1, 0},            {".", -1, 0},
      {"1e39", -1, 0},          {"-4e38", -1, 0},         {"", -1, 0},              {" 1", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    float value = 123;
    const char* end = readFloat(text.data(), text.data() + text.size(), value);
    if (c.length < 0) {
      EXPECT_EQ(end, nullptr);
      continue;
    }
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end - text.data(), c.length);
    EXPECT_EQ(value, c.value);
  }
  // a number too small for a float keeps its sign
  float value = 0;
  const std::string negative = "-1e-60";
  ASSERT_NE(readFloat(negative.data(), negative.data() + negative.size(), value), nullptr);
  EXPECT_TRUE(value == 0 && std::signbit(value));
}

TEST(NumberToken, WholeTokensOnly) {
  const struct {
    const char* token;
    bool isFloat;
    std::optional<long long> whole;
  } cases[] = {
      {"12", true, 12},
      {"-3", true, -3},
      {"+3", true, std::nullopt},  // a whole number has no "+"
      {"1.5", true, std::nullopt},
      {"12x", false, std::nullopt},
      {"", false, std::nullopt},
      {"9223372036854775807", true, 9223372036854775807LL},
      {"9223372036854775808", true, std::nullopt},
      {"1e40", false, std::nullopt},
      {" 4", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    float value = 0;
    EXPECT_EQ(floatToken(c.token, value), c.isFloat);
    EXPECT_EQ(wholeNumberToken(c.token), c.whole);
  }
}

TEST(NumberToken, SaysWhetherATokenIsOutOfRangeOrNoNumber) {
  EXPECT_EQ(notAFloatReason("1e39"), "\"1e39\" is out of range (a number must lie between -3.4e38 and 3.4e38)");
  EXPECT_EQ(notAFloatReason("-2e50", ""), "\"-2e50\" is out of range");
  EXPECT_EQ(notAFloatReason("abc"), "\"abc\" is not a number");
  EXPECT_EQ(notAFloatReason("1.2.3", ""), "\"1.2.3\" is not a number");
}

}  // namespace
}  // namespace varno

namespace varno {
namespace {

// The short path must give what from_chars gives, bit for bit and to the same end, or step aside.
// Readers hand it a whole block, so the token is followed by a delimiter and more numbers.
template <class T>
bool readsAsFromChars(const std::string& token, const std::string& after) {
  const std::string text = token + after + " 1 2 3 4 5 6 7 8 9 10 11 12\n";
  const char* lim = text.data() + text.size() - 1;
  T fast{};
  const char* fastEnd = readShortDecimal(text.data(), lim, fast);
  if (!fastEnd) return false;
  T reference{};
  const auto [end, ec] = std::from_chars(text.data(), lim, reference);
  EXPECT_EQ(ec, std::errc{}) << token;
  EXPECT_EQ(fastEnd - text.data(), end - text.data()) << token;
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  EXPECT_EQ(std::bit_cast<Bits>(fast), std::bit_cast<Bits>(reference)) << token;
  return true;
}

TEST(ShortDecimal, ReadsAsFromChars) {
  // tokens the short path must read, and tokens it must leave to from_chars
  const struct {
    const char* token;
    bool isShort;
  } cases[] = {
      {"0", true},          {"-0", true},         {"-0.000", true},   {"0.677667", true},  {"-4465.29", true},
      {"10", true},         {"1.", true},         {".5", true},       {"-.5", true},       {"9999999.9999999", true},
      {"0.0000001", true},  {"1.5.3", true},      {"0x1p3", true},    {"16777217", false}, {"0.1", true},
      {"1e5", false},       {"2E-3", false},      {"12345678", false}, {"0.12345678", false},
      {"00000001.5", false}, {"-", false},        {".", false},       {"-.", false},
  };
  for (const auto& c : cases)
    for (const char* after : {" ", "\t", ",", "\n", "x", "/", ":"}) {  // "/" and ":" border the digits
      EXPECT_EQ(readsAsFromChars<double>(c.token, after), c.isShort) << c.token;
      EXPECT_EQ(readsAsFromChars<float>(c.token, after), c.isShort) << c.token;
    }
  // at the end of a block it steps aside: eight digits may not be read past the end
  double d;
  const std::string last = "0.5\n";
  EXPECT_EQ(readShortDecimal(last.data(), last.data() + 3, d), nullptr);

  std::mt19937_64 rng(17);
  std::uniform_int_distribution<int> digitCount(1, 16), point(0, 16), digit(0, 9);
  int taken = 0;
  for (int i = 0; i < 300000; ++i) {
    std::string t = rng() % 2 ? "-" : "";
    const int n = digitCount(rng), at = point(rng);
    for (int k = 0; k < n; ++k) {
      if (k == at) t += '.';
      t += static_cast<char>('0' + digit(rng));
    }
    taken += readsAsFromChars<double>(t, " ");
    readsAsFromChars<float>(t, " ");
    if (HasFailure()) return;
  }
  EXPECT_GT(taken, 100000);  // the random tokens do reach the short path
}

}  // namespace
}  // namespace varno
