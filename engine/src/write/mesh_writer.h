#pragma once
// How the solids of one input file are written into its include file, chosen once for
// the file: as plain meshes of triangles, or each as an indexed mesh2.

#include <cstdint>
#include <memory>

#include "base/item_work.h"
#include "facets/facet_listener.h"
#include "facets/run_listener.h"
#include "tesslar/conversion_options.h"
#include "write/mesh_include_file.h"

namespace tesslar {

class MeshWriter : public FacetListener {
 public:
  // Whether the numbers of a solid's facets must all be readable as doubles: they are
  // then read at the facet's vertex lines, and a facet with one beyond that range is
  // lost.
  virtual bool NeedsEveryNumber() const = 0;
  // Its side that takes runs of facets, or null when it must see every facet.
  virtual RunListener* Runs() { return nullptr; }
};

// What the indexed form may do on the run's cores: nothing without work.
struct MeshCores {
  ItemWork* work = nullptr;
  std::size_t blockItems = 4096;  // vertices, faces or lines handed to a core at once
};

// A facet outside every solid is written as a plain triangle by either writer: there
// is no mesh to gather it in.
std::unique_ptr<MeshWriter> MakeMeshWriter(MeshIncludeFile& include, std::int32_t meshNumber,
                                           const ConversionOptions& options,
                                           const MeshCores& cores = {});

}  // namespace tesslar
