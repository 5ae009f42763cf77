#pragma once
// The aliases of a file's meshes: beside each mesh's identifier a name made from its
// solid's name ("#declare Gehaeuse = SW_Mesh_1;"), unique in the run.

#include <cstdint>
#include <string>
#include <string_view>

#include "facets/facet_listener.h"
#include "facets/run_listener.h"
#include "write/mesh_include_file.h"
#include "write/part_names.h"

namespace tesslar {

// Listens after the mesh writer, so that each alias follows its mesh.
class MeshAliases final : public FacetListener, public RunListener {
 public:
  // fileName: what a solid without a name is named after.
  MeshAliases(MeshIncludeFile& include, std::int32_t meshNumber, PartNames& names,
              std::string_view fileName)
      : include_(include), meshNumber_(meshNumber), names_(names), fileName_(fileName) {}

  void SolidBegun(std::int64_t number, std::string_view name) override {
    solidNumber_ = number;
    alias_ = names_.Claim(name.empty() ? fileName_ : name);
  }
  void SolidEnded() override { include_.DeclareAlias(alias_, meshNumber_, solidNumber_); }
  // A run lies within a solid: it changes no alias.
  RunRecords RunRecordsNeeded() const override { return {}; }
  void RunRead(const FacetRun&) override {}

 private:
  MeshIncludeFile& include_;
  const std::int32_t meshNumber_;
  PartNames& names_;
  const std::string fileName_;
  std::int64_t solidNumber_ = 0;
  std::string alias_;
};

}  // namespace tesslar
