#pragma once
// The translation of one input file into its include file. It holds what stays fixed
// for the file (paths, mesh number) and what the run lends it (counters, observer,
// scene), and offers the verbs that the text and the binary reader call as they meet
// lines, solids and triangles: each verb keeps the counters and tells the observer,
// the scene and the include file, so that both readers count and show alike.
//
// Only what POV-Ray can read reaches the include file: a facet is held back until its
// end and kept only with three vertices of three numbers each; a solid is declared
// with its first triangle, so that one without triangles names no mesh; what is still
// open at the end is closed. Everything left out is a fault, told once per file.
//
// With the mesh2 option the triangles of a solid go to a Mesh2Writer instead, and the
// include file gets the whole mesh at the solid's end; the plain road stays as it was.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "facets/facet_color.h"
#include "numbers/pov_number.h"
#include "read/input_faults.h"
#include "run/run_counters.h"
#include "tesslar/conversion_options.h"
#include "tesslar/run_environment.h"
#include "tesslar/run_observer.h"
#include "write/mesh2_writer.h"
#include "write/mesh_include_file.h"
#include "write/mesh_sink.h"
#include "write/part_names.h"

namespace tesslar {

class FileTranslation {
 public:
  // Creates the include file and writes its head. names gives the aliases of the run
  // when options ask for them. Throws FileError.
  FileTranslation(const std::string& inputPath, const std::string& includePath,
                  std::int32_t meshNumber, RunCounters& counters, RunObserver& observer,
                  MeshSink& sink, const RunEnvironment& environment,
                  const ConversionOptions& options, PartNames& names);

  // Whether Triangle wants the colours of binary facets.
  bool keepsFacetColors() const { return mesh2_ && options_.colors; }

  const std::string& inputPath() const { return inputPath_; }

  // The input is binary STL: its records are the header and the facets, and faults
  // name facets rather than lines.
  void ReadingBinary() { binary_ = true; }

  // One line (or binary record) read: countedBytes is what it adds to the progress.
  void LineRead(std::int64_t countedBytes) {
    ++line_;
    ++counters_.Rows;
    counters_.BytesRead += countedBytes;
    observer_.ShowRowCount(counters_.Rows);
    observer_.ShowProgress(counters_.BytesRead);
  }
  // The last step for every line.
  void LineDone() { observer_.Refresh(); }

  // name: what follows "solid" on its line, or the name in a binary file's header.
  void SolidBegun(std::string_view name);
  void SolidEnded();

  // The lines of a text facet: "outer loop", "vertex x y z", "endloop". The facet is
  // written as it comes, but held back until its endloop shows it whole.
  void TriangleBegun() {
    if (facetOpen_) DropOpenFacet();
    facetOpen_ = true;
    facetLine_ = line_;
    facetVertices_ = 0;
    badVertexLine_ = 0;
    if (indexed_) return indexed_->BeginFacet();
    include_.Hold();
    if (solidOpen_ && !solidDeclared_) include_.BeginMesh(meshNumber_, solidsDeclared_ + 1);
    include_.BeginTriangle();
  }
  // The words lie in text that can be read 16 bytes past each word's start.
  void VertexLine(std::string_view x, std::string_view y, std::string_view z) {
    if (!facetOpen_) return Fault(line_, "Eckpunkt außerhalb einer Facette ignoriert");
    if (++facetVertices_ > 3 || badVertexLine_ != 0) return;  // the facet is lost already
    if (!(IsPovNumberInPaddedText(x) && IsPovNumberInPaddedText(y) && IsPovNumberInPaddedText(z))) {
      badVertexLine_ = line_;
      return;
    }
    if (indexed_) {
      if (!indexed_->Corner(x, y, z)) badVertexLine_ = line_;
      return;
    }
    include_.Vertex(x, y, z, facetVertices_ == 3);
  }
  void TriangleEnded();

  // A whole triangle of three readable vertices: x, y, z of each, as text and as the
  // numbers the text was written from, and its colour.
  void Triangle(const std::array<std::string_view, 9>& xyz, const std::array<float, 9>& values,
                FacetColor color = {}) {
    if (indexed_) return IndexedTriangle(xyz, values, color);
    if (solidOpen_ && !solidDeclared_) {
      include_.BeginMesh(meshNumber_, solidsDeclared_ + 1);
      SolidDeclared();
    }
    include_.BeginTriangle();
    for (std::size_t v = 0; v < 3; ++v) {
      include_.Vertex(xyz[3 * v], xyz[3 * v + 1], xyz[3 * v + 2], v == 2);
    }
    AddToExtents(values);
    TriangleWritten();
  }
  // The binary facet just read is left out: POV-Ray could not read its coordinates.
  void FacetNotFinite() { Fault(line_, "Koordinate ist keine endliche Zahl, Facette ausgelassen"); }

  // Closes what is still open, completes the include file, then tells of the faults.
  // Returns their number. Throws FileError.
  std::int64_t Finish();

 private:
  void Fault(std::int64_t line, std::string_view what);
  void DropOpenFacet();
  void SolidDeclared();
  void TriangleWritten() {
    if (!indexed_) include_.EndTriangle();
    ++counters_.Triangles;
    observer_.ShowTriangleCount(counters_.Triangles);
  }
  void CloseSolid();
  // Adds the vertices of a text facet, read back from its lines in the include file:
  // at the facet's end, so that only a facet written counts and the vertex lines, where
  // a conversion spends its time, do no more than without extents.
  void AddToExtents(std::string_view facetText);
  // The same for a binary facet, from its numbers.
  void AddToExtents(const std::array<float, 9>& values) {
    if (extents_ == nullptr) return;
    for (std::size_t i = 0; i < values.size(); ++i) extents_->Add(i % 3, values[i]);
  }
  void IndexedTriangle(const std::array<std::string_view, 9>& xyz,
                       const std::array<float, 9>& values, FacetColor color);

  const std::string& inputPath_;
  const std::string& includePath_;
  const std::int32_t meshNumber_;
  RunCounters& counters_;
  RunObserver& observer_;
  MeshSink& sink_;
  const ConversionOptions& options_;
  PartNames& names_;
  MeshIncludeFile include_;
  std::unique_ptr<Mesh2Writer> mesh2_;  // with the mesh2 option only
  // mesh2_ while a solid is open; facets outside every solid are written as plain
  // triangles, as without the option, since there is no mesh to gather them in.
  Mesh2Writer* indexed_ = nullptr;
  bool binary_ = false;
  std::int64_t line_ = 0;  // of this file, from 1
  std::int64_t solidsDeclared_ = 0;

  bool solidOpen_ = false;
  bool solidDeclared_ = false;
  std::int64_t solidLine_ = 0;
  std::string solidName_;  // with the names option only
  std::string alias_;      // of the solid declared last, with the names option

  bool facetOpen_ = false;
  std::int64_t facetLine_ = 0;
  int facetVertices_ = 0;
  std::int64_t badVertexLine_ = 0;  // the first vertex line of the facet that is no number

  InputFaults faults_;

  // Extents, when the run collects them: of the mesh in work (none before its first
  // triangle and after its end).
  Extents* extents_ = nullptr;
};

}  // namespace tesslar
