#include "numbers/six_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tesslar {
namespace {

std::string Library(double value) {
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr};
}
std::string Six(double value) {
  char text[32];
  return {text, WriteSixDigits(text, value)};
}

// The library's text for the values where the fast way decides or hands on: the bounds
// of each power of ten and the doubles beside them, ties of few bits, values that round
// up to the next power, and everything outside.
TEST(SixDigits, WritesWhatTheLibraryWrites) {
  std::vector<double> values = {0.0,           -0.0,        1.0,          -1.0,       0.5,
                                0.375,         3.0 / 256,   0.0078125,    1e-5,       2.5,
                                1e300,         -7e-300,     0.9999995,    0.99999949, 0.0999999,
                                0.00099999951, 0.123456789, std::nan(""), INFINITY,   -INFINITY};
  for (double power = 1e-5; power <= 10; power *= 10) {
    for (const double at : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e9)}) {
      values.push_back(at);
      values.push_back(-at);
    }
  }
  for (int bits = 1; bits < 24; ++bits) {
    for (int odd = 1; odd < 64; odd += 2) values.push_back(std::ldexp(odd, -bits));
  }
  for (const double value : values) {
    EXPECT_EQ(Six(value), Library(value)) << std::bit_cast<std::uint64_t>(value);
  }
}

TEST(SixDigits, WritesWhatTheLibraryWritesForManyComponents) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> power(-6.0, 0.5);
  for (int i = 0; i < 2000000; ++i) {
    const double value =
        i % 2 == 0 ? unit(random) : std::copysign(std::pow(10.0, power(random)), unit(random));
    ASSERT_EQ(Six(value), Library(value)) << std::bit_cast<std::uint64_t>(value);
  }
}

}  // namespace
}  // namespace tesslar
