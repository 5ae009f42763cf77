/*
 * Checks that ShortDecimal reads a number word to the same double, and writes it with the same
 * text, as std::from_chars and std::to_chars do. One table holds words it has to accept, a second
 * words it has to decline, and a random run tries many mantissas and exponents. The tests hold
 * Written, the text under test, against ThroughTheStandardLibrary.
 */
#include "numbers/short_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace tesslar {
namespace {

// What std::from_chars and std::to_chars make of the word: the reference.
std::string ThroughTheStandardLibrary(const std::string& word, double& value) {
  // std::from_chars takes a leading minus but no plus, so a plus is stepped over. Only the error
  // code is checked, not how far parsing got, so "1e" passes here as 1 with the e left unread.
  const char* at = word.data() + (word[0] == '+' ? 1 : 0);
  EXPECT_EQ(std::from_chars(at, word.data() + word.size(), value).ec, std::errc{}) << word;
  char text[32];
  // Adding 0.0 turns -0.0 into +0.0 and changes no other finite value, so "-0" is expected to be
  // written as "0".
  return {text, std::to_chars(text, text + sizeof text, value + 0.0).ptr};
}

std::string Written(const ShortDecimal& decimal) {
  char text[32];
  return {text, decimal.Write(text)};
}

TEST(ShortDecimal, ReadsAndWritesAsTheStandardLibrary) {
  for (const std::string word : {"0",
                                 "-0",
                                 "+0.0",
                                 "0e5",
                                 "10",
                                 "1.000000e+001",
                                 "-1.234567e+002",
                                 "1.5",
                                 "0.1",
                                 "0.30000000000000",
                                 "123456789012345",
                                 "900719925474099",
                                 "90071992547409.9e2",
                                 "1e22",
                                 "1e-22",
                                 "9.999999e-007",
                                 "1e-5",
                                 "0.0001",

                                 "1e21",
                                 "1e16",
                                 "12e14",
                                 "5.",
                                 ".5",
                                 "-.25E+2",
                                 "1e",
                                 "7e+",
                                 "3.000000e-001",
                                 "16777216",
                                 "0.000123456"}) {
    double value = 0;
    const ShortDecimal decimal = ShortDecimal::Read(word, value);
    ASSERT_TRUE(decimal) << word;
    double expected = 0;
    EXPECT_EQ(Written(decimal), ThroughTheStandardLibrary(word, expected)) << word;
    EXPECT_EQ(value, expected) << word;
  }
}

TEST(ShortDecimal, LongNumbersAreLeftToTheStandardLibrary) {
  for (const std::string word :
       {"0.333333333333333314829616256247", "1234567890123456", "1e23", "1e-23", "1e999", "1e+0001",
        "0.1e-22", "1234567890123450000", "9007199254740992", "90071992547409.92e2",
        "100000000000000000000"}) {
    // None of the words above has the value 42, so it shows whether a declined word left the
    // output untouched.
    double value = 42;
    EXPECT_FALSE(ShortDecimal::Read(word, value)) << word;
    EXPECT_EQ(value, 42) << word;
  }
}

TEST(ShortDecimal, RandomNumbersOfSolidWorksAndOtherForms) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t r = random();
    const int digits = 1 + static_cast<int>(r % 15);
    std::string mantissa = std::to_string(random() % 1000000000000000u);
    mantissa = mantissa.substr(0, static_cast<std::size_t>(digits));
    // to_string gives no leading zeros, so the mantissa may be shorter than asked; the point is
    // drawn from its real length. For "123" a point of 0 gives ".123" and 3 gives "123.".
    const auto point = static_cast<int>((r >> 8) % (mantissa.size() + 1));
    std::string word = r >> 20 & 1 ? "-" : "";
    word.append(mantissa, 0, static_cast<std::size_t>(point));
    word.append(".").append(mantissa, static_cast<std::size_t>(point));
    // The remainder runs from 0 to 30, so the exponent runs from -15 to 15.
    if (r >> 21 & 1) word.append("e").append(std::to_string(static_cast<int>((r >> 24) % 31) - 15));
    double value = 0;
    const ShortDecimal decimal = ShortDecimal::Read(word, value);
    if (!decimal) continue;  // an exponent out of the short range
    double expected = 0;
    ASSERT_EQ(Written(decimal), ThroughTheStandardLibrary(word, expected)) << word;
    ASSERT_EQ(value, expected) << word;
  }
}

}  // namespace
}  // namespace tesslar
