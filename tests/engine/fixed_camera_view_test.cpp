// The fixed camera's check: a part too small or too far off for it is told, with the
// scale that brings it into view where one does; a part it shows is not.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tesslar/fixed_camera_view.h"

namespace {

using tesslar::Extents;
using tesslar::SceneOptions;
using tesslar::UnseenByFixedCamera;
using tesslar::UnseenText;

struct FixedCameraCase {
  const char* name;
  Extents raw;
  std::optional<double> scale;
  bool zUp;
  std::string text;  // empty when the camera sees the part
};

class FixedCamera : public ::testing::TestWithParam<FixedCameraCase> {};

TEST_P(FixedCamera, TellsWhatItCannotSee) {
  const FixedCameraCase& c = GetParam();
  SceneOptions placement;
  placement.scale = c.scale;
  placement.zUp = c.zUp;
  const auto unseen = UnseenByFixedCamera(c.raw, placement);
  EXPECT_EQ(unseen ? UnseenText(*unseen) : std::string(), c.text);
}

const std::string kTold = "Die feste Kamera sieht die Teile nicht (";

INSTANTIATE_TEST_SUITE_P(
    Parts, FixedCamera,
    ::testing::Values(
        // The ADIS16480 housing in metres: 47 by 44 by 15 mm.
        FixedCameraCase{"PartInMetres",
                        {{-0.0235, 0, -0.022}, {0.0235, 0.015, 0.022}},
                        std::nullopt,
                        false,
                        kTold + "0,047 Einheiten groß): --fit-camera oder --scale 1000"},
        // The same in millimetres, and by --scale 1000 from metres, is seen.
        FixedCameraCase{
            "PartInMillimetres", {{-235, 0, -220}, {235, 150, 220}}, std::nullopt, false, ""},
        FixedCameraCase{
            "ScaledIntoView", {{-0.235, 0, -0.22}, {0.235, 0.15, 0.22}}, 1000.0, false, ""},
        // Turned from Z-up, the box is placed before it is looked at.
        FixedCameraCase{"ZUpInMicrometres",
                        {{-235e3, -220e3, 0}, {235e3, 220e3, 150e3}},
                        1e-6,
                        true,
                        kTold + "0,47 Einheiten groß): --fit-camera oder --scale 0.001"},
        FixedCameraCase{"ZUpLargeInView", {{-2350, -2200, 0}, {2350, 2200, 1500}}, 0.1, true, ""},
        // Far off the origin no scale about it helps.
        FixedCameraCase{"FarOffToTheSide",
                        {{5e4, 0, 0}, {5e4 + 300, 300, 300}},
                        std::nullopt,
                        false,
                        kTold + "300 Einheiten groß): --fit-camera"},
        // A flat part lying level, seen from above enough to count.
        FixedCameraCase{"FlatPlate", {{-200, 0, -200}, {200, 0, 200}}, std::nullopt, false, ""},
        // Nothing to tell of an empty assembly.
        FixedCameraCase{"Empty", Extents{}, std::nullopt, false, ""}),
    [](const ::testing::TestParamInfo<FixedCameraCase>& given) { return given.param.name; });

}  // namespace
