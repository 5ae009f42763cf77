#pragma once
// How the solids of one input file are written into its include file, chosen once for
// the file: as plain meshes of triangles, or each as an indexed mesh2.

#include <cstdint>
#include <memory>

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

// A facet outside every solid is written as a plain triangle by either writer: there
// is no mesh to gather it in.
std::unique_ptr<MeshWriter> MakeMeshWriter(MeshIncludeFile& include, std::int32_t meshNumber,
                                           const ConversionOptions& options);

}  // namespace tesslar
