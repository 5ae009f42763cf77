#include "numbers/coordinate.h"

#include "numbers/padded_value.h"
#include "numbers/pov_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace tesslar {
namespace {

struct CoordinateCase {
  const char* word;
  std::optional<double> value;
  friend void PrintTo(const CoordinateCase& c, std::ostream* os) { *os << '"' << c.word << '"'; }
};

// A word as a vertex line's reader takes it: refused unless it is a POV-Ray number.
std::optional<double> ReadCoordinate(std::string_view word) {
  if (!IsPovNumber(word)) return std::nullopt;
  return ValueOfPovNumber(word);
}

// The straight reading of a word as it lies in a vertex line: followed by bytes that are
// no part of it, which it may load.
bool PaddedValue(const std::string& word, double& value) {
  bool wide = false;
  const std::string line = word + "          7.5e+3 x";
  const std::string_view inLine(line.data(), word.size());
  return IsPovNumberInPaddedText(inLine, wide) && !wide && ValueOfPaddedPovNumber(inLine, value);
}

class Coordinates : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(Coordinates, ReadAsPovRayWouldOrRefused) {
  const std::optional<double> value = ReadCoordinate(GetParam().word);
  ASSERT_EQ(value.has_value(), GetParam().value.has_value());
  if (value) {
    EXPECT_EQ(*value, *GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, Coordinates,
    ::testing::Values(
        CoordinateCase{"10", 10.0}, CoordinateCase{"-2.5", -2.5}, CoordinateCase{"+2.5", 2.5},
        CoordinateCase{".5", 0.5}, CoordinateCase{"-.5", -0.5}, CoordinateCase{"+.25e1", 2.5},
        CoordinateCase{"5.", 5.0}, CoordinateCase{"1.e2", 100.0},
        CoordinateCase{"1.018757e+002", 101.8757}, CoordinateCase{"-5.712785e+004", -57127.85},
        CoordinateCase{"1E-3", 0.001}, CoordinateCase{"4e2", 400.0}, CoordinateCase{"007", 7.0},
        // POV-Ray takes an exponent letter without digits as none.
        CoordinateCase{"2e", 2.0}, CoordinateCase{"-2.5E+", -2.5}, CoordinateCase{"-0", -0.0},
        CoordinateCase{"1e22", 1e22}, CoordinateCase{"1e23", 1e23}, CoordinateCase{"1e-23", 1e-23},
        // 2^53 + 1 has no double of its own: it rounds to the even 2^53.
        CoordinateCase{"9007199254740993", 9007199254740992.0},
        CoordinateCase{"1234567890123456789e-10", 123456789.0123456789},
        CoordinateCase{"12345678901234567890e-10", 1234567890.123456789},
        // Too small for a double: POV-Ray reads zero, and so do we.
        CoordinateCase{"1e-400", 0.0}, CoordinateCase{"-1e-99999999999", -0.0}));

INSTANTIATE_TEST_SUITE_P(
    NoNumbers, Coordinates,
    ::testing::Values(CoordinateCase{"", std::nullopt}, CoordinateCase{"+", std::nullopt},
                      CoordinateCase{"-", std::nullopt}, CoordinateCase{".", std::nullopt},
                      CoordinateCase{"e5", std::nullopt}, CoordinateCase{".e5", std::nullopt},
                      CoordinateCase{"e", std::nullopt}, CoordinateCase{"+e+", std::nullopt},
                      CoordinateCase{"+-1", std::nullopt}, CoordinateCase{"--1", std::nullopt},
                      CoordinateCase{"1,5", std::nullopt}, CoordinateCase{"1.5.2", std::nullopt},
                      CoordinateCase{"0x10", std::nullopt}, CoordinateCase{"inf", std::nullopt},
                      CoordinateCase{"-nan", std::nullopt}, CoordinateCase{"1e400", std::nullopt},
                      CoordinateCase{"1 ", std::nullopt}, CoordinateCase{"\t1", std::nullopt}));

// Words of every length and form a vertex line may hold, read as std::from_chars reads
// the same number written plainly: the short ones take a quicker road than the long
// ones, and both must give the same double to the last bit.
TEST(CoordinateValues, EqualFromCharsForRandomWords) {
  std::mt19937_64 random(20261222);
  const auto below = [&](int n) {
    return static_cast<int>(random() % static_cast<std::uint64_t>(n));
  };
  for (int i = 0; i < 200000; ++i) {
    std::string digits;
    const int count = 1 + below(22);
    for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + below(10));
    std::string word = below(2) == 0 ? "-" : (below(4) == 0 ? "+" : "");
    const int point = below(count + 2) - 1;  // -1: no point
    if (point < 0) {
      word += digits;
    } else {
      word.append(digits, 0, static_cast<std::size_t>(point));
      word += '.';
      word.append(digits, static_cast<std::size_t>(point));
    }
    std::string plain = word[0] == '+' ? word.substr(1) : word;
    if (below(3) != 0) {
      const int exponent = below(61) - 30;
      word += below(2) == 0 ? 'e' : 'E';
      if (exponent < 0) {
        word += '-';
      } else if (below(2) == 0) {
        word += '+';
      }
      word.append(static_cast<std::size_t>(below(3)), '0');
      word += std::to_string(exponent < 0 ? -exponent : exponent);
      plain += 'e';
      plain += std::to_string(exponent);
    }
    double expected = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
    ASSERT_EQ(error, std::errc()) << plain;
    ASSERT_EQ(end, plain.data() + plain.size()) << plain;
    const std::optional<double> value = ReadCoordinate(word);
    ASSERT_TRUE(value.has_value()) << word;
    // Bit for bit: -0 and 0 differ here, as they do in the written extents.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected)) << word;
    // The straight reading of a vertex line gives the same where it takes the word.
    double straight = 0.0;
    if (PaddedValue(word, straight)) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(straight), std::bit_cast<std::uint64_t>(expected))
          << word;
    }
  }
}

// The words a vertex line of the common exporters holds are read straight from their
// bytes, each to the double std::from_chars gives.
TEST(CoordinateValues, CommonFormsAreReadStraight) {
  for (const char* word : {"1.018757e+002",
                           "-5.712785e+004",
                           "0.000000e+000",
                           "-0.000000e+000",
                           "1.5E-03",
                           "10",
                           "-2.5",
                           "+2.5",
                           ".5",
                           "-.5",
                           "5.",
                           "1.e2",
                           "007",
                           "2e",
                           "-2.5E+",
                           "123.456789",
                           "1234567.12345678",
                           "-0",
                           "1e22",
                           "4.2e-21",
                           "99999999"}) {
    double value = 0.0;
    ASSERT_TRUE(PaddedValue(word, value)) << word;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value),
              std::bit_cast<std::uint64_t>(ReadCoordinate(word).value()))
        << word;
  }
  // Beyond what one exact operation reads: left to the general reading.
  for (const char* word : {"1e23", "123456789.5", "0.123456789", "1.5e-22", "9007199254740993",
                           "1.23456789012345678"}) {
    double value = 0.0;
    EXPECT_FALSE(PaddedValue(word, value)) << word;
  }
}

}  // namespace
}  // namespace tesslar
