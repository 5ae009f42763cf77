#pragma once
// The translation of one input file into its include file. It holds what stays fixed
// for the file (paths, mesh number) and what the run lends it (counters, observer,
// scene), and offers the verbs that the text and the binary reader call as they meet
// lines, solids and triangles: each verb keeps the counters and tells the observer,
// the scene and the include file, so that both readers count and show alike.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "mesh_include_file.h"
#include "mesh_sink.h"
#include "run_counters.h"
#include "tesslar/run_environment.h"
#include "tesslar/run_observer.h"

namespace tesslar {

class FileTranslation {
 public:
  // Creates the include file and writes its head. Throws FileError.
  FileTranslation(const std::string& inputPath, const std::string& includePath,
                  std::int32_t meshNumber, RunCounters& counters, RunObserver& observer,
                  MeshSink& sink, const RunEnvironment& environment);

  const std::string& inputPath() const { return inputPath_; }

  // One line (or binary record) read: countedBytes is what it adds to the progress.
  void LineRead(std::int64_t countedBytes) {
    ++counters_.Rows;
    counters_.BytesRead += countedBytes;
    observer_.ShowRowCount(counters_.Rows);
    observer_.ShowProgress(counters_.BytesRead);
  }
  // The last step for every line.
  void LineDone() { observer_.Refresh(); }

  void SolidBegun();
  void SolidEnded() { include_.EndMesh(); }

  void TriangleBegun() { include_.BeginTriangle(); }
  // A vertex line of a text file: the run's vertex phase says whether it is a
  // triangle's last.
  void VertexLine(std::string_view x, std::string_view y, std::string_view z) {
    const bool last = ++counters_.VertexPhase >= 3;
    if (last) counters_.VertexPhase = 0;
    include_.Vertex(x, y, z, last);
  }
  void TriangleEnded() {
    include_.EndTriangle();
    ++counters_.Triangles;
    observer_.ShowTriangleCount(counters_.Triangles);
  }
  // A whole triangle of a binary file: x, y, z of its three vertices.
  void Triangle(const std::array<std::string_view, 9>& xyz) {
    TriangleBegun();
    for (std::size_t v = 0; v < 3; ++v) {
      include_.Vertex(xyz[3 * v], xyz[3 * v + 1], xyz[3 * v + 2], v == 2);
    }
    TriangleEnded();
  }
  // A facet left out because POV-Ray could not read it.
  void FacetDropped() { ++droppedFacets_; }

  // Completes the include file, then tells of dropped facets. Throws FileError.
  void Finish();

 private:
  const std::string& inputPath_;
  const std::string& includePath_;
  const std::int32_t meshNumber_;
  RunCounters& counters_;
  RunObserver& observer_;
  MeshSink& sink_;
  MeshIncludeFile include_;
  std::int64_t solidsInFile_ = 0;
  std::int64_t droppedFacets_ = 0;
};

}  // namespace tesslar
