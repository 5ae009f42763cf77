#pragma once
// Whether the pictures asked for fit on the disks they are rendered and written to,
// estimated before the first frame: a size and a number of frames can together ask for
// terabytes, which would fill the disk hours later.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tesslar/render_job.h"

namespace tesslar {

// The bytes of one picture option's files on the disk, estimated.
struct PictureBytes {
  std::string_view what;        // as the refusal names it: "Die Drehanimation"
  std::uint64_t temporary = 0;  // in the temporary directory at once, at the most
  std::uint64_t final = 0;      // where the pictures go
  std::string target;           // the picture's path, or a file's in the thumbnails' directory
};

// A frame as POV-Ray writes it, a PNG of 8 bits a channel: about its pixels' bytes
// (rendered pictures compress little), with an alpha channel when transparent.
std::uint64_t FrameBytes(int width, int height, bool transparent);

// A turntable: its frames and the animation joined from them in the temporary
// directory, the animation where it goes (a GIF of a byte a pixel, an MP4 of a
// twentieth of that).
PictureBytes TurntableBytes(const PictureSettings& settings, int frames, AnimationFormat format,
                            std::string target);

// The refusal when the pictures, rendered one option after the other, do not fit:
// "Die Drehanimation braucht etwa 91 GB in /tmp, frei sind 40 GB" (the pictures'
// temporary files and their targets on one file system count together); empty when
// they fit, or when the free space cannot be asked.
std::string SpaceShortage(const std::vector<PictureBytes>& pictures);

// "91 GB", "2,9 PB", "512 Bytes": bytes in powers of a thousand, as disks are sold.
std::string ApproximateBytes(std::uint64_t bytes);

}  // namespace tesslar
