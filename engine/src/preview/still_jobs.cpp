#include "preview/still_jobs.h"

#include <array>

#include "tesslar/mod_std.h"
#include "tesslar/preview.h"
#include "tesslar/scene_look.h"

namespace tesslar {

namespace {

struct Layer {
  int number;  // Tesslar_Layer
  std::string_view suffix;
};
constexpr std::array<Layer, 3> kLayers = {{{1, "-parts"}, {2, "-shadow"}, {3, "-floor"}}};

std::string LayerImage(std::string_view image, const Layer& layer) {
  return std::string(NameWithoutExtension(image)).append(layer.suffix).append(".png");
}

// What POV-Ray keeps of a render in progress, named after its picture.
std::string StateOf(std::string_view image) {
  return std::string(NameWithoutExtension(image)).append(".pov-state");
}

}  // namespace

std::vector<std::string> LayerNames(std::string_view image) {
  std::vector<std::string> names;
  for (const Layer& layer : kLayers) {
    names.push_back(LayerImage(image, layer));
    names.push_back(StateOf(names.back()));
  }
  return names;
}

std::vector<ProcessJob> StillJobs(const StillNames& names, const PictureSettings& settings,
                                  bool studio, const ClaimName& claim) {
  const auto render = [&](std::string_view image, std::vector<std::string> more) {
    ProcessJob job{std::string(kPovRayProgram),
                   names.directory,
                   PovRayRenderArguments(names.scene, image, names.library, names.width,
                                         names.height, names.copies),
                   names.logPath,
                   {JoinPath(names.directory, image)}};
    const std::vector<std::string> quality = QualityArguments(settings);
    job.arguments.insert(job.arguments.end(), quality.begin(), quality.end());
    job.arguments.insert(job.arguments.end(), more.begin(), more.end());
    return job;
  };
  if (!settings.transparent || !studio) return {render(names.image, {})};

  std::vector<ProcessJob> jobs;
  for (const std::string& name : LayerNames(names.image)) claim(name);
  for (const Layer& layer : kLayers) {
    jobs.push_back(render(LayerImage(names.image, layer), {"Declare=" + std::string(kLayerName) +
                                                           "=" + std::to_string(layer.number)}));
  }
  // The floor's light with the shadow over that without, per pixel (the floor is
  // grey: its green channel stands for all); one less that is the shadow's alpha, in
  // black. A difference of a few per cent is the jitter of the soft lights, no shadow.
  // The parts go over it as they were rendered alone.
  ProcessJob join;
  join.program = "convert";
  join.directory = names.directory;
  join.arguments = {LayerImage(names.image, kLayers[1]),
                    LayerImage(names.image, kLayers[2]),
                    "-compose",
                    "Divide_Src",
                    "-composite",
                    "-channel",
                    "G",
                    "-separate",
                    "+channel",
                    "-negate",
                    "-black-threshold",
                    "2%",
                    "(",
                    "+clone",
                    "-fill",
                    "black",
                    "-colorize",
                    "100",
                    ")",
                    "+swap",
                    "-alpha",
                    "off",
                    "-compose",
                    "CopyOpacity",
                    "-composite",
                    LayerImage(names.image, kLayers[0]),
                    "-compose",
                    "Over",
                    "-composite",
                    "PNG32:" + names.image};
  join.logPath = names.logPath;
  join.outputs = {JoinPath(names.directory, names.image)};
  jobs.push_back(std::move(join));
  return jobs;
}

}  // namespace tesslar
