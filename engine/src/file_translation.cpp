#include "file_translation.h"

namespace tesslar {

FileTranslation::FileTranslation(const std::string& inputPath, const std::string& includePath,
                                 std::int32_t meshNumber, RunCounters& counters,
                                 RunObserver& observer, MeshSink& sink,
                                 const RunEnvironment& environment)
    : inputPath_(inputPath),
      includePath_(includePath),
      meshNumber_(meshNumber),
      counters_(counters),
      observer_(observer),
      sink_(sink),
      include_(includePath, environment) {}

void FileTranslation::SolidBegun() {
  ++solidsInFile_;
  include_.BeginMesh(meshNumber_, solidsInFile_);
  sink_.AddMesh(meshNumber_, solidsInFile_, includePath_);
}

void FileTranslation::Finish() {
  include_.Commit();
  if (droppedFacets_ == 0) return;
  observer_.ShowWarning("Datei " + inputPath_ + ": " + std::to_string(droppedFacets_) +
                        (droppedFacets_ == 1 ? " Dreieck" : " Dreiecke") +
                        " mit ungültigen Koordinaten (keine endliche Zahl) weggelassen");
}

}  // namespace tesslar
