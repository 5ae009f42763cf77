#include "run/file_translation.h"

#include "numbers/coordinate.h"
#include "tesslar/mod_std.h"

namespace tesslar {

FileTranslation::FileTranslation(const std::string& inputPath, const std::string& includePath,
                                 std::int32_t meshNumber, RunCounters& counters,
                                 RunObserver& observer, MeshSink& sink,
                                 const RunEnvironment& environment,
                                 const ConversionOptions& options, PartNames& names)
    : inputPath_(inputPath),
      includePath_(includePath),
      meshNumber_(meshNumber),
      counters_(counters),
      observer_(observer),
      sink_(sink),
      options_(options),
      names_(names),
      include_(includePath, environment),
      mesh2_(options.mesh2 ? std::make_unique<Mesh2Writer>(options) : nullptr) {}

void FileTranslation::SolidBegun(std::string_view name) {
  if (facetOpen_) DropOpenFacet();
  if (solidOpen_) {
    CloseSolid();
    Fault(line_, "solid vor endsolid, das vorige Solid wurde hier geschlossen");
  }
  solidOpen_ = true;
  solidDeclared_ = false;
  solidLine_ = line_;
  indexed_ = mesh2_.get();
  if (options_.names) solidName_ = name;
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
    if (!indexed_) include_.TakeBack();
    if (badVertexLine_ != 0) {
      return Fault(badVertexLine_, "Eckpunkt ohne drei lesbare Zahlen, Facette ausgelassen");
    }
    return Fault(facetLine_,
                 "Facette mit " + std::to_string(facetVertices_) +
                     (facetVertices_ == 1 ? " Eckpunkt ausgelassen" : " Eckpunkten ausgelassen"));
  }
  // The facet's text stays in place until more is written.
  const std::string_view facetText = include_.Held();
  if (indexed_) {
    indexed_->KeepFacet();
  } else {
    include_.Release();
  }
  if (solidOpen_ && !solidDeclared_) SolidDeclared();
  if (extents_ != nullptr) {
    if (indexed_) {
      for (const Vector3& corner : indexed_->KeptCorners()) extents_->Add(corner);
    } else {
      AddToExtents(facetText);
    }
  }
  TriangleWritten();
}

void FileTranslation::IndexedTriangle(const std::array<std::string_view, 9>& xyz,
                                      const std::array<float, 9>& values, FacetColor color) {
  indexed_->BeginFacet();
  for (std::size_t v = 0; v < 3; ++v) {
    if (!indexed_->Corner(xyz[3 * v], xyz[3 * v + 1], xyz[3 * v + 2])) return FacetNotFinite();
  }
  indexed_->KeepFacet(color);
  if (solidOpen_ && !solidDeclared_) SolidDeclared();
  AddToExtents(values);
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
  if (!indexed_) include_.TakeBack();
  Fault(facetLine_, "Facette ohne endloop ausgelassen");
}

void FileTranslation::SolidDeclared() {
  solidDeclared_ = true;
  ++solidsDeclared_;
  sink_.AddMesh(meshNumber_, solidsDeclared_, includePath_);
  extents_ = sink_.MeshExtents();
  if (options_.names) {
    // A solid without a name is named after its file.
    alias_ = names_.Claim(solidName_.empty() ? NameWithoutExtension(FileNameOfPath(inputPath_))
                                             : std::string_view(solidName_));
  }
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
      if (const auto value = ValueOfPovNumber(facetText.substr(at, end - at))) {
        extents_->Add(axis, *value);
      }
      at = end + 3;  // past " , " (or " >" and the line end after z)
    }
  }
}

void FileTranslation::CloseSolid() {
  solidOpen_ = false;
  extents_ = nullptr;  // what follows is outside any mesh
  indexed_ = nullptr;
  if (solidDeclared_) {
    if (mesh2_) {
      include_.WriteMesh2(meshNumber_, solidsDeclared_, *mesh2_);
    } else {
      include_.EndMesh();
    }
    if (options_.names) include_.DeclareAlias(alias_, meshNumber_, solidsDeclared_);
  } else if (binary_) {
    faults_.Add("", 0, "keine lesbare Facette, es wurde kein Mesh geschrieben");
  } else {
    Fault(solidLine_, "Solid ohne Dreiecke ausgelassen");
  }
}

}  // namespace tesslar
