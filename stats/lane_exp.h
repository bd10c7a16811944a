// Exponentials of whole vectors for the kernel sums: eight doubles close to the last bit, and
// sixteen floats with an error bound that holds however the compiler rounds or fuses them.
#pragma once

#include <cstring>

namespace varno {

// Eight values side by side, in one vector register where the machine has one wide enough.
typedef double ValueLanes __attribute__((vector_size(8 * sizeof(double))));
typedef long long BitLanes __attribute__((vector_size(8 * sizeof(double))));

// exp(a) for -750 <= a <= 0, eight at a time, within 64 units in the last place of the true
// value where that is at least 2^-1022, and within 2^-1022 of it below. a = k ln 2 + r with
// |r| <= 0.35: k ln2Hi is exact and a - k ln2Hi is exact by Sterbenz' lemma; the Taylor series
// of e^r to r^13 / 13! leaves under 0.1 ulp, its rounding (at most 17 roundings a term, on terms
// that add up to at most e^0.7 times the sum) under 40 ulp.
// Inlined into each processor's copy of its caller, and in place, so that no vector crosses a call.
[[gnu::always_inline]] inline void fastExp(ValueLanes& a) {
  const double kShift = 0x1.8p52;  // adding it rounds to a whole number, kept in the low bits
  const double ln2Hi = 0x1.62e42feep-1;  // 32 bits, so k ln2Hi is exact for |k| < 2^21
  const double ln2Lo = 0x1.a39ef35793c76p-33;
  const ValueLanes shifted = a * 0x1.71547652b82fep0 + kShift;
  const ValueLanes k = shifted - kShift;
  const ValueLanes r = (a - k * ln2Hi) - k * ln2Lo;
  // Estrin's scheme: the same sum of c_i r^i as Horner's, in a third of its chain of operations.
  const ValueLanes r2 = r * r;
  const ValueLanes r4 = r2 * r2;
  const ValueLanes r8 = r4 * r4;
  const ValueLanes p01 = r + 1.0;
  const ValueLanes p23 = r * (1.0 / 6) + 0.5;
  const ValueLanes p45 = r * (1.0 / 120) + 1.0 / 24;
  const ValueLanes p67 = r * (1.0 / 5040) + 1.0 / 720;
  const ValueLanes p89 = r * (1.0 / 362880) + 1.0 / 40320;
  const ValueLanes p1011 = r * (1.0 / 39916800) + 1.0 / 3628800;
  const ValueLanes p1213 = r * (1.0 / 6227020800) + 1.0 / 479001600;
  const ValueLanes p03 = p23 * r2 + p01;
  const ValueLanes p47 = p67 * r2 + p45;
  const ValueLanes p811 = p1011 * r2 + p89;
  const ValueLanes p07 = p47 * r4 + p03;
  const ValueLanes p813 = p1213 * r4 + p811;
  const ValueLanes p = p813 * r8 + p07;
  // 2^k from its exponent bits; 0 where 2^k would not be a normal number.
  BitLanes bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  BitLanes kShiftBits;
  const double shift[8] = {kShift, kShift, kShift, kShift, kShift, kShift, kShift, kShift};
  std::memcpy(&kShiftBits, shift, sizeof kShiftBits);
  const BitLanes scaleBits = ((bits - kShiftBits + 1023) << 52) & (k >= -1022.0);
  ValueLanes scale;
  std::memcpy(&scale, &scaleBits, sizeof scale);
  a = p * scale;
}

// Sixteen floats side by side: one AVX-512 register, two AVX2 ones.
typedef float FloatLanes __attribute__((vector_size(16 * sizeof(float))));
typedef int FloatBitLanes __attribute__((vector_size(16 * sizeof(float))));

// The float exponential takes -kFloatExpDomain <= a <= 0.
inline constexpr float kFloatExpDomain = 60;

namespace lane_exp_detail {

inline constexpr double kFloatUnit = 0x1p-24;  // a float's unit roundoff
// |r| after reduction: ln 2 / 2, plus the rounding of a log2(e) (under 4e-6 when |a| <= 60)
// and the error of log2(e) as a float (|a| x 2^-24 x 1.45 < 6e-6), times ln 2.
inline constexpr double kReducedMax = 0.3467;

constexpr double power(double x, int k) {
  double p = 1;
  for (int i = 0; i < k; ++i) p *= x;
  return p;
}
constexpr double gamma(int k) { return k * kFloatUnit / (1 - k * kFloatUnit); }
// e^x for 0 <= x <= 1 from above: the series to x^20 plus a remainder that covers the rest.
constexpr double expUpper(double x) {
  double term = 1, sum = 1;
  for (int i = 1; i <= 20; ++i) sum += term *= x / i;
  return sum * (1 + 1e-15) + 1e-18;
}

constexpr double floatExpRelativeError() {
  const double r = kReducedMax;
  // The Taylor polynomial to r^6 / 6!: the remainder e^xi r^7 / 7!, against e^r >= e^-|r|.
  const double truncation = expUpper(2 * r) * power(r, 7) / 5040;
  // Horner's scheme, each step a product and a sum rounded apart or fused: the coefficient of
  // r^i meets at most 2i + 1 roundings, one more where 1 / i! is not a float itself; the bound
  // is on the sum of |c_i r^i| <= e^|r|, against e^r >= e^-|r|.
  double rounding = 0;
  double factorial = 1;
  for (int i = 0; i <= 6; ++i) {
    if (i > 0) factorial *= i;
    rounding += gamma(i < 3 ? 2 * i + 1 : 2 * i + 2) * power(r, i) / factorial;
  }
  rounding *= expUpper(r);
  // The reduced argument: a - k C1 and then minus k C2, each rounded once to |r| < 1/2
  // (2^-26 each), k C2 rounded (2^-37) and C1 + C2 off ln 2 by 2^-44 (times |k| <= 87).
  const double reduced = 0x1p-25 + 0x1p-35;
  const double arguments = expUpper(reduced) - 1;
  return ((1 + truncation) * (1 + rounding) * (1 + arguments) - 1) * 1.001;
}

}  // namespace lane_exp_detail

// floatExp(a) is within this of e^a, relative, for every float a in its domain (about 8 units
// of a float's last place). The scaling by 2^k is exact: 2^k >= 2^-87 is a normal float.
inline constexpr double kFloatExpRelativeError = lane_exp_detail::floatExpRelativeError();

// e^a for -kFloatExpDomain <= a <= 0, sixteen floats at a time: a = k ln 2 + r, |r| <= 0.3467,
// and the Taylor polynomial of e^r to degree 6 by Horner's scheme.
[[gnu::always_inline]] inline void floatExp(FloatLanes& a) {
  const float kShift = 0x1.8p23f;  // adding it rounds to a whole number, kept in the low bits
  const float ln2Hi = 0x1.62e4p-1f;  // 15 bits, so k ln2Hi is exact for |k| < 2^9
  const float ln2Lo = 0x1.7f7d1cp-20f;
  const FloatLanes shifted = a * 0x1.715476p0f + kShift;
  const FloatLanes k = shifted - kShift;
  const FloatLanes r = (a - k * ln2Hi) - k * ln2Lo;
  FloatLanes p = r * (1.0f / 720) + 1.0f / 120;
  p = p * r + 1.0f / 24;
  p = p * r + 1.0f / 6;
  p = p * r + 0.5f;
  p = p * r + 1.0f;
  p = p * r + 1.0f;
  FloatBitLanes bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  int kShiftBits;
  std::memcpy(&kShiftBits, &kShift, sizeof kShiftBits);
  const FloatBitLanes scaleBits = (bits - kShiftBits + 127) << 23;
  FloatLanes scale;
  std::memcpy(&scale, &scaleBits, sizeof scale);
  a = p * scale;
}

}  // namespace varno
