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
  // The facet's text stays in place until more is written.
  const std::string_view facetText = collectExtents_ ? include_.Held() : std::string_view();
  include_.Release();
  if (solidOpen_ && !solidDeclared_) SolidDeclared();
  if (extents_ != nullptr) AddToExtents(facetText);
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

void FileTranslation::AddToExtents(std::string_view facetText) {
  // Vertex lines are "      < x , y , z >" with " ," after all but the last; the words
  // hold no blank, so the separators cannot occur inside them.
  static constexpr std::string_view kStart = "\n      < ";
  for (std::size_t at = facetText.find(kStart); at != std::string_view::npos;
       at = facetText.find(kStart, at)) {
    at += kStart.size();
    for (std::size_t axis = 0; axis < 3; ++axis) {
      const std::size_t end = facetText.find(' ', at);
      // A word that is no finite number ("1e999") leaves its axis as it was.
      if (const auto value = ParseCoordinate(facetText.substr(at, end - at))) {
        extents_->Add(axis, *value);
      }
      at = end + 3;  // past " , " (or " >" and the line end after z)
    }
  }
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
