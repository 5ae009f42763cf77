#include "file_translation.h"

#include "coordinate.h"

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
      include_(includePath, environment),
      collectExtents_(sink.CollectsExtents()) {}

void FileTranslation::SolidBegun() {
  if (facetOpen_) DropOpenFacet();
  if (solidOpen_) {
    CloseSolid();
    Fault(line_, "solid vor endsolid, das vorige Solid wurde hier geschlossen");
  }
  solidOpen_ = true;
  solidDeclared_ = false;
  solidLine_ = line_;
}

void FileTranslation::SolidEnded() {
  if (facetOpen_) DropOpenFacet();
  if (!solidOpen_) return Fault(line_, "endsolid ohne solid ignoriert");
  CloseSolid();
}

void FileTranslation::TriangleEnded() {
  if (!facetOpen_) return Fault(line_, "endloop ohne outer loop ignoriert");
  facetOpen_ = false;
  if (badVertexLine_ != 0 || facetVertices_ != 3) {
    include_.TakeBack();
    if (badVertexLine_ != 0) {
      return Fault(badVertexLine_, "Eckpunkt ohne drei lesbare Zahlen, Facette ausgelassen");
    }
    return Fault(facetLine_,
                 "Facette mit " + std::to_string(facetVertices_) +
                     (facetVertices_ == 1 ? " Eckpunkt ausgelassen" : " Eckpunkten ausgelassen"));
  }
  include_.Release();
  if (solidOpen_ && !solidDeclared_) SolidDeclared();
  if (extents_ != nullptr) {
    // A word that is no finite number ("1e999") leaves its axis as it was.
    for (std::size_t i = 0; i < heldCoordinates_.size(); ++i) {
      if (heldCoordinates_[i]) extents_->Add(i % 3, *heldCoordinates_[i]);
    }
  }
  TriangleWritten();
}

std::int64_t FileTranslation::Finish() {
  if (facetOpen_) DropOpenFacet();
  if (solidOpen_) {
    if (solidDeclared_ && !binary_) {
      Fault(solidLine_, "endsolid fehlt, das Solid wurde am Dateiende geschlossen");
    }
    CloseSolid();
  }
  include_.Commit();
  if (faults_.count() > 0) observer_.ShowWarning(faults_.Report(inputPath_));
  return faults_.count();
}

void FileTranslation::Fault(std::int64_t line, std::string_view what) {
  // A binary file's first record is its header: the facets count from the second.
  if (binary_) return faults_.Add("Facette", line - 1, what);
  faults_.Add("Zeile", line, what);
}

void FileTranslation::DropOpenFacet() {
  facetOpen_ = false;
  include_.TakeBack();
  Fault(facetLine_, "Facette ohne endloop ausgelassen");
}

void FileTranslation::SolidDeclared() {
  solidDeclared_ = true;
  ++solidsDeclared_;
  sink_.AddMesh(meshNumber_, solidsDeclared_, includePath_);
  extents_ = sink_.MeshExtents();
}

void FileTranslation::HoldForExtents(std::string_view x, std::string_view y, std::string_view z) {
  const std::size_t first = 3 * static_cast<std::size_t>(facetVertices_ - 1);
  heldCoordinates_[first] = ParseCoordinate(x);
  heldCoordinates_[first + 1] = ParseCoordinate(y);
  heldCoordinates_[first + 2] = ParseCoordinate(z);
}

void FileTranslation::CloseSolid() {
  solidOpen_ = false;
  extents_ = nullptr;  // what follows is outside any mesh
  if (solidDeclared_) {
    include_.EndMesh();
  } else if (binary_) {
    faults_.Add("", 0, "keine lesbare Facette, es wurde kein Mesh geschrieben");
  } else {
    Fault(solidLine_, "Solid ohne Dreiecke ausgelassen");
  }
}

}  // namespace tesslar
