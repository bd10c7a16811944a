// Short decimal numbers, nearly every number a sampler writes ("0.677667", "-4465.29", "12"), read
// eight digits at a time: the integer digits and the fraction digits, at most eight each, make a
// significand below 2^53 that one division by a power of ten up to 10^8 rounds exactly once, so
// the double is the one nearest the decimal, the one from_chars gives. Anything else (exponents,
// longer runs of digits, the last bytes of a buffer) is left to from_chars.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace varno {

namespace shortdecimal {

inline constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
inline constexpr std::uint64_t kPowersOfTenWhole[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The digits at the start of the eight bytes at p (which must be readable), as a number, and how many.
inline std::uint64_t leadingDigits(const char* p, int& count) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  const std::uint64_t x = v ^ 0x3030303030303030ull;  // a digit's byte becomes its value 0..9
  // a byte's high bit set where it is 10 or more: carries run only into later bytes, after the
  // first byte that is no digit, which is all that is asked
  const std::uint64_t notDigit = ((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
  count = notDigit ? std::countr_zero(notDigit) / 8 : 8;
  if (count == 0) return 0;
  // the digits to the high bytes, zeros (leading zero digits) below them
  std::uint64_t d = x << (8 * (8 - count));
  d = (d * 10) + (d >> 8);
  d = (((d & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((d >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
  return d;
}

}  // namespace shortdecimal

// Reads the number at `from` (a "-", a digit or a point; up to lim) as the double nearest it.
// Returns the position after the number as from_chars would, or null when the number is not one
// this path reads (from_chars must read it then).
inline const char* readShortDecimal(const char* from, const char* lim, double& value) {
  using namespace shortdecimal;
  const char* p = from;
  const bool negative = *p == '-';
  p += negative;
  if (lim - p < 18) return nullptr;  // eight bytes of integer, the point, eight of fraction, one after
  int whole = 0;
  std::uint64_t significand = leadingDigits(p, whole);
  if (whole == 8) return nullptr;
  p += whole;
  int fraction = 0;
  if (*p == '.') {
    ++p;
    const std::uint64_t digits = leadingDigits(p, fraction);
    if (fraction == 8) return nullptr;
    significand = significand * kPowersOfTenWhole[fraction] + digits;
    p += fraction;
  }
  if (whole + fraction == 0) return nullptr;
  if (*p == 'e' || *p == 'E') return nullptr;
  // below 10^15 < 2^53: exact as a double, and one exactly rounded division
  const double d = static_cast<double>(significand) / kPowersOfTen[fraction];
  value = negative ? -d : d;
  return p;
}

// The same read as a float: the float nearest the double is the float nearest the decimal unless
// the double lies exactly halfway between two floats (the decimal may lie on either side); null
// there. Every double read here is zero or within the normal floats.
inline const char* readShortDecimal(const char* from, const char* lim, float& value) {
  double d;
  const char* end = readShortDecimal(from, lim, d);
  if (!end) return nullptr;
  // the 29 bits a float drops: exactly half its last place is a tie
  if ((std::bit_cast<std::uint64_t>(d) & 0x1FFFFFFFu) == 0x10000000u) return nullptr;
  value = static_cast<float>(d);
  return end;
}

}  // namespace varno
