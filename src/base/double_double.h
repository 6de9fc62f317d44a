// Unevaluated sums of two doubles (about 106 significant bits) for the few sines and
// cosines that plain double precision cannot round with certainty. Products use
// Veltkamp's split instead of a fused multiply-add, so every build gives the same bits.
#pragma once

struct DoubleDouble {
  double high = 0.0;
  double low = 0.0;  // at most half a unit in the last place of high
};

// Exact sum of two doubles, any order of magnitude (Knuth).
inline DoubleDouble two_sum(double a, double b) {
  const double sum = a + b;
  const double b_part = sum - a;
  const double a_part = sum - b_part;
  return {sum, (a - a_part) + (b - b_part)};
}

// Exact sum when |a| >= |b| or a is zero (Dekker).
inline DoubleDouble quick_two_sum(double a, double b) {
  const double sum = a + b;
  return {sum, b - (sum - a)};
}

// Splits a double into two halves of 26 significant bits whose products are exact.
inline DoubleDouble split_double(double a) {
  const double scaled = 134217729.0 * a;  // 2^27 + 1
  const double high = scaled - (scaled - a);
  return {high, a - high};
}

// Exact product of two doubles (Dekker), for values far from overflow and underflow.
inline DoubleDouble two_product(double a, double b) {
  const double product = a * b;
  const DoubleDouble a_halves = split_double(a);
  const DoubleDouble b_halves = split_double(b);
  const double error = ((a_halves.high * b_halves.high - product) + a_halves.high * b_halves.low +
                        a_halves.low * b_halves.high) +
                       a_halves.low * b_halves.low;
  return {product, error};
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble high_sum = two_sum(a.high, b.high);
  const DoubleDouble low_sum = two_sum(a.low, b.low);
  DoubleDouble sum = quick_two_sum(high_sum.high, high_sum.low + low_sum.high);
  return quick_two_sum(sum.high, sum.low + low_sum.low);
}

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble product = two_product(a.high, b.high);
  return quick_two_sum(product.high, product.low + (a.high * b.low + a.low * b.high));
}

inline DoubleDouble operator-(DoubleDouble a) {
  return {-a.high, -a.low};
}
