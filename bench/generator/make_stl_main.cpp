// tesslar-make-stl PATH MEGABYTES: writes a SolidWorks-style ASCII STL of that size.
// tesslar-make-stl --torus PATH FACETS: a curved part of about that many facets.
// tesslar-make-stl --files DIRECTORY COUNT KILOBYTES: COUNT files part_N.stl of that
// size each in DIRECTORY (which must exist), each of numbers of its own.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sw_stl_generator.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--torus") {
    if (!tesslar::bench::WriteSolidWorksTorusFile(argv[2], std::atoll(argv[3]))) {
      std::perror(argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc == 5 && std::string(argv[1]) == "--files") {
    const std::string directory = argv[2];
    const long long count = std::atoll(argv[3]);
    const auto facets = tesslar::bench::FacetsForSize(std::atoll(argv[4]) * 1000);
    for (long long i = 0; i < count; ++i) {
      const std::string path = directory + "/part_" + std::to_string(i) + ".stl";
      if (!tesslar::bench::WriteSolidWorksStlFile(path, facets, 1 + static_cast<unsigned>(i))) {
        std::perror(path.c_str());
        return 1;
      }
    }
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: tesslar-make-stl PATH MEGABYTES\n"
                 "       tesslar-make-stl --torus PATH FACETS\n"
                 "       tesslar-make-stl --files DIRECTORY COUNT KILOBYTES\n");
    return 2;
  }
  const long long megabytes = std::atoll(argv[2]);
  const auto facets = tesslar::bench::FacetsForSize(megabytes * 1000 * 1000);
  if (!tesslar::bench::WriteSolidWorksStlFile(argv[1], facets)) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%s: %lld facets\n", argv[1], static_cast<long long>(facets));
  return 0;
}
