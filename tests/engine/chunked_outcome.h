#pragma once
// What a translation leaves that a user or the scene sees, for the tests that compare
// reading in chunks with reading line by line or facet by facet.

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "pipeline/binary_chunks.h"
#include "pipeline/core_work.h"
#include "pipeline/text_chunks.h"
#include "run/file_translation.h"
#include "tesslar/extents.h"
#include "tesslar/mod_std.h"
#include "tesslar/picture_includes.h"
#include "tesslar/triangle_store.h"

namespace tesslar::testing {

// Records every mesh with its name and, when asked, its extents.
class ExtentsSink : public MeshSink {
 public:
  explicit ExtentsSink(bool recordsExtents) : extents_(recordsExtents) {}

  std::vector<std::string> meshes;  // "<mesh>/<solid> <name>"
  std::vector<Extents> extents;

  void AddMesh(std::int32_t meshNumber, std::int64_t solidNumber, std::string_view) override {
    meshes.push_back(std::to_string(meshNumber) + "/" + std::to_string(solidNumber));
    extents.emplace_back();
  }
  void NameMesh(std::string_view name) override { meshes.back().append(" ").append(name); }
  Extents* MeshExtents() override { return extents_ ? &extents.back() : nullptr; }
  bool RecordsExtents() const override { return extents_; }

 private:
  const bool extents_;
};

// Everything a translation leaves that a user or the scene sees.
struct Outcome {
  std::string include;      // after its head, which names the directory
  std::string pictureCopy;  // likewise, when asked for
  std::vector<std::string> meshes;
  std::vector<Extents> extents;
  std::vector<std::string> messages;  // the directory written as DIR
  std::string lastReport;             // the counts told last
  std::int64_t rows = 0;
  std::int64_t triangles = 0;
  std::int64_t bytes = 0;
  std::int64_t faults = 0;
  // The triangles kept for a view: each mesh as "<identifier> <pigment>[ loose]", and
  // its corners' bits.
  std::vector<std::string> keptMeshes;
  std::vector<std::vector<std::uint32_t>> keptCorners;

  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "rows " << o.rows << ", triangles " << o.triangles << ", bytes " << o.bytes
        << ", faults " << o.faults << ", " << o.meshes.size() << " meshes, last report "
        << o.lastReport;
    for (const std::string& message : o.messages) *os << "\n  " << message;
  }
};

struct Way {
  ConversionOptions options{};
  bool extents = false;
  bool pictureCopy = false;    // the pictures' mesh2 copy of a large include beside it
  bool keepTriangles = false;  // for a view, as the window does with the extents
};
inline Way WithExtents() {
  Way way;
  way.extents = true;
  return way;
}
// As the window translates: the extents, and the triangles kept for its view.
inline Way AsTheWindowDoes() {
  Way way = WithExtents();
  way.keepTriangles = true;
  return way;
}
inline Way Mesh2(bool smooth = false) {
  Way way;
  way.options.mesh2 = true;
  way.options.smooth = smooth;
  return way;
}

// The indexed form on three cores in blocks of three items, so that even a small
// fixture is cut into many blocks and parts.
inline MeshCores SmallBlocksOnCores() {
  static CoreWork cores(3);
  return {.work = &cores, .blockItems = 3};
}

// Translates bytes as one file of its own directory, in chunks as chunking and binary say,
// the indexed form on cores; calls receives what the observer was told, when given.
inline Outcome TranslateChunked(const std::string& bytes, const Way& way,
                                const TextChunking& chunking, const BinaryChunking& binary,
                                const MeshCores& cores, std::vector<std::string>* calls = nullptr) {
  testing::TempDir dir;
  testing::TestEnvironment test;
  testing::RecordingObserver observer;
  ExtentsSink sink(way.extents);
  RunContext run{test.environment, way.options, observer, sink};
  run.textChunking = chunking;
  run.binaryChunking = binary;
  run.meshCores = cores;
  TriangleStore kept;
  if (way.keepTriangles) run.triangles = &kept;
  std::optional<PictureIncludes> copies;
  if (way.pictureCopy) {
    copies.emplace();
    run.pictureCopies.emplace(PictureCopyTarget{*copies, test.environment});
  }
  const std::string input = dir / "in.stl";
  const std::string include = dir / "in.inc";
  WriteFile(input, bytes);
  const FileTranslation translation = TranslateStlFile({input, include, 2}, run);

  Outcome outcome;
  if (translation.written) outcome.include = testing::AfterHeadLines(ReadFile(include), 5);
  if (copies && copies->Holds("in.inc")) {
    outcome.pictureCopy =
        testing::AfterHeadLines(ReadFile(JoinPath(copies->directory(), "in.inc")), 5);
  }
  outcome.meshes = sink.meshes;
  outcome.extents = sink.extents;
  for (std::string message : observer.Messages()) {
    for (std::size_t at; (at = message.find(dir.path())) != std::string::npos;) {
      message.replace(at, dir.path().size(), "DIR");
    }
    outcome.messages.push_back(message);
  }
  const std::vector<std::string> rows = observer.CallsStartingWith("rows ");
  const std::vector<std::string> progress = observer.CallsStartingWith("progress ");
  outcome.lastReport =
      (rows.empty() ? "" : rows.back()) + " " + (progress.empty() ? "" : progress.back());
  outcome.rows = run.counters.Rows;
  outcome.triangles = run.counters.Triangles;
  outcome.bytes = run.counters.BytesRead;
  outcome.faults = translation.faults;
  for (const StoredMesh& mesh : kept.meshes) {
    outcome.keptMeshes.push_back(mesh.identifier + " " + std::to_string(mesh.pigment) +
                                 (mesh.loose ? " loose" : ""));
    std::vector<std::uint32_t>& bits = outcome.keptCorners.emplace_back();
    for (const float corner : mesh.corners) bits.push_back(std::bit_cast<std::uint32_t>(corner));
  }
  if (calls != nullptr) *calls = observer.calls;
  return outcome;
}

}  // namespace tesslar::testing
