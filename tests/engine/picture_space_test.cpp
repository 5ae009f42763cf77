// The bytes the pictures are estimated to take, and the refusal of those that do not fit
// where they go.

#include "tesslar/picture_space.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine_test_support.h"

namespace tesslar {
namespace {

TEST(PictureSpace, BytesAreToldInPowersOfAThousand) {
  for (const auto& [bytes, text] : {std::pair<std::uint64_t, const char*>{0, "0 Bytes"},
                                    {999, "999 Bytes"},
                                    {1000, "1,0 KB"},
                                    {2'940'000'000'000'000, "2,9 PB"},
                                    {9'960'000, "10 MB"},
                                    {91'400'000'000, "91 GB"},
                                    {40'000'000'000, "40 GB"},
                                    {std::numeric_limits<std::uint64_t>::max(), "18447 PB"}}) {
    EXPECT_EQ(ApproximateBytes(bytes), text) << bytes;
  }
}

TEST(PictureSpace, TurntableHoldsItsFramesAndItsAnimationInTheTemporaryDirectory) {
  PictureSettings settings;
  settings.width = 100;
  settings.height = 50;
  const std::uint64_t frame = FrameBytes(100, 50, false);
  EXPECT_GE(frame, 100u * 50 * 3);
  EXPECT_LT(frame, 100u * 50 * 4);
  const PictureBytes gif = TurntableBytes(settings, 36, AnimationFormat::Gif, "/t.gif");
  EXPECT_EQ(gif.final, 100u * 50 * 36);
  EXPECT_EQ(gif.temporary, 36 * frame + gif.final);
  settings.transparent = true;
  const PictureBytes mp4 = TurntableBytes(settings, 36, AnimationFormat::Mp4, "/t.mp4");
  EXPECT_LT(mp4.final, gif.final / 10);
  EXPECT_EQ(mp4.temporary, 36 * FrameBytes(100, 50, true) + mp4.final);
}

#ifndef _WIN32  // TMPDIR is asked on POSIX only
// Each place named with what it holds at once: the largest option's temporary files,
// every option's pictures where they go (a directory to be made: where it will be).
TEST(PictureSpace, PicturesThatDoNotFitAreRefusedWithTheFigures) {
  const testing::TempDir tmp;
  const char* const before = std::getenv("TMPDIR");
  const std::string kept = before != nullptr ? before : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  // Other programs write and remove files meanwhile: the needs keep a wide margin from
  // the free space, and the free space told is not compared to the byte.
  const std::uint64_t free = std::filesystem::space(tmp.path()).available;
  const auto refusal = [&](const std::string& who, std::uint64_t need) {
    return who + " etwa " + ApproximateBytes(need) + " in " + tmp.path() + ", frei sind ";
  };
  const auto startsWith = [](const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
  };

  EXPECT_EQ(SpaceShortage({}), "");
  EXPECT_EQ(SpaceShortage({{"Das Bild", 1000, 1000, tmp / "r.png"}}), "");
  const std::string turntable = SpaceShortage({{"Die Drehanimation", 2 * free, 0, tmp / "t.gif"}});
  EXPECT_TRUE(startsWith(turntable, refusal("Die Drehanimation braucht", 2 * free))) << turntable;
  // Rendered one after the other: the larger temporary need counts, and the finals.
  EXPECT_EQ(SpaceShortage({{"Das Bild", free / 10 * 6, free / 100, tmp / "r.png"},
                           {"Die Drehanimation", free / 10 * 6, free / 100, tmp / "t.gif"}}),
            "");
  const std::string both =
      SpaceShortage({{"Das Bild", free / 10 * 7, free / 5, tmp / "r.png"},
                     {"Die Drehanimation", free / 2, free / 5, tmp / "t.gif"}});
  EXPECT_TRUE(startsWith(both, refusal("Die Bilder brauchen", free / 10 * 7 + free / 5 * 2)))
      << both;
  const std::string thumbnails =
      SpaceShortage({{"Die Miniaturbilder", 1, 2 * free, tmp / "not/yet/x.png"}});
  EXPECT_TRUE(startsWith(thumbnails, refusal("Die Miniaturbilder braucht", 2 * free + 1)))
      << thumbnails;

  if (before != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

#endif

}  // namespace
}  // namespace tesslar
