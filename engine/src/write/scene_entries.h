#pragma once
// Hands each solid of a file to the scene as a mesh of its assembly and, when the scene
// records them, the solid's vertices to the mesh's extents.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "facets/facet_listener.h"
#include "facets/run_listener.h"
#include "write/mesh_sink.h"

namespace tesslar {

class SceneEntries final : public FacetListener, public RunListener {
 public:
  // fileName: what a solid without a name is named after.
  SceneEntries(MeshSink& sink, std::int32_t meshNumber, const std::string& includePath,
               std::string_view fileName)
      : sink_(sink), meshNumber_(meshNumber), includePath_(includePath), fileName_(fileName) {}

  void SolidBegun(std::int64_t number, std::string_view name) override {
    sink_.AddMesh(meshNumber_, number, includePath_);
    sink_.NameMesh(name.empty() ? fileName_ : name);
  }
  // A run lies within a solid: it adds no mesh.
  RunRecords RunRecordsNeeded() const override { return {}; }
  void RunRead(const FacetRun&) override {}

 private:
  MeshSink& sink_;
  const std::int32_t meshNumber_;
  const std::string& includePath_;
  const std::string fileName_;
};

// Listens after SceneEntries, only when the sink records extents: reading the numbers
// costs time.
class SceneExtents final : public FacetListener, public RunListener {
 public:
  explicit SceneExtents(MeshSink& sink) : sink_(sink) {}

  void SolidBegun(std::int64_t, std::string_view) override { extents_ = sink_.MeshExtents(); }
  void FacetRead(const Facet& facet) override {
    if (extents_ == nullptr) return;
    const std::array<double, 9>& values = facet.Values();
    // A word beyond the range of a double (NaN) leaves its axis as it was.
    for (std::size_t i = 0; i < values.size(); ++i) extents_->Add(i % 3, values[i]);
  }
  void SolidEnded() override { extents_ = nullptr; }
  bool NeedsValues() const override { return true; }
  // A run's extents merged in the file's order give what its values added one by one
  // would: minimum and maximum keep the first of equal values (0 and -0) either way.
  RunRecords RunRecordsNeeded() const override { return {.extents = true}; }
  void RunRead(const FacetRun& run) override {
    if (extents_ != nullptr) extents_->Merge(run.extents);
  }

 private:
  MeshSink& sink_;
  Extents* extents_ = nullptr;  // of the solid in work
};

}  // namespace tesslar
