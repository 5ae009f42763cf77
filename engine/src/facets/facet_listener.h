#pragma once
// What a reader's facets are handed to, solid by solid: the mesh writer, the scene,
// the aliases. Every hook does nothing by default, so a listener implements only what
// it needs. A solid is begun with its first whole facet that has area (see HasArea), so
// every solid a listener sees holds at least one triangle POV-Ray takes.

#include <cstdint>
#include <string_view>

#include "facets/facet.h"

namespace tesslar {

class FacetListener {
 public:
  virtual ~FacetListener() = default;

  // number counts the solids of one input file from 1; name is what follows "solid"
  // (or the name in a binary file's header), valid for the call only.
  virtual void SolidBegun(std::int64_t number, std::string_view name) {
    static_cast<void>(number);
    static_cast<void>(name);
  }
  virtual void FacetRead(const Facet& facet) { static_cast<void>(facet); }
  // A facet outside every solid.
  virtual void LooseFacetRead(const Facet& facet) { static_cast<void>(facet); }
  virtual void SolidEnded() {}

  // Whether it asks for the values of every facet (Facet::Values): the text reader then
  // reads them as it checks the words, at once, and leaves their decimals unread.
  virtual bool NeedsValues() const { return false; }
};

}  // namespace tesslar
