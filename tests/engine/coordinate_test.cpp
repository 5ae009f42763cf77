#include "coordinate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tesslar {
namespace {

struct CoordinateCase {
  const char* word;
  std::optional<double> value;
  friend void PrintTo(const CoordinateCase& c, std::ostream* os) { *os << '"' << c.word << '"'; }
};

class Coordinates : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(Coordinates, ReadAsPovRayWouldOrRefused) {
  const std::optional<double> value = ParseCoordinate(GetParam().word);
  ASSERT_EQ(value.has_value(), GetParam().value.has_value());
  if (value) {
    EXPECT_EQ(*value, *GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, Coordinates,
    ::testing::Values(CoordinateCase{"10", 10.0}, CoordinateCase{"-2.5", -2.5},
                      CoordinateCase{"+2.5", 2.5}, CoordinateCase{".5", 0.5},
                      CoordinateCase{"-.5", -0.5}, CoordinateCase{"+.25e1", 2.5},
                      CoordinateCase{"5.", 5.0}, CoordinateCase{"1.e2", 100.0},
                      CoordinateCase{"1.018757e+002", 101.8757},
                      CoordinateCase{"-5.712785e+004", -57127.85}, CoordinateCase{"1E-3", 0.001},
                      CoordinateCase{"4e2", 400.0}, CoordinateCase{"007", 7.0},
                      // POV-Ray takes an exponent letter without digits as none.
                      CoordinateCase{"2e", 2.0}, CoordinateCase{"-2.5E+", -2.5},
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

}  // namespace
}  // namespace tesslar
