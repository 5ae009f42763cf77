#pragma once
// What a reader's facets are handed to, solid by solid: the mesh writer, the scene,
// the aliases. Every hook does nothing by default, so a listener implements only what
// it needs. A solid is begun with its first whole facet that has area (see HasArea), so
// every solid a listener sees holds at least one triangle POV-Ray takes.

#include <cstdint>
#include <string_view>
#include <vector>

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

  // Whether it asks for the values of every facet (Facet::Values): the reader then
  // reads them as it checks the words, at once.
  virtual bool NeedsValues() const { return false; }
};

// Hands every event on to each listener in turn, in the order they were added.
class FacetFanOut final : public FacetListener {
 public:
  void Add(FacetListener& listener) {
    listeners_.push_back(&listener);
    needsValues_ = needsValues_ || listener.NeedsValues();
  }

  void SolidBegun(std::int64_t number, std::string_view name) override {
    for (FacetListener* listener : listeners_) listener->SolidBegun(number, name);
  }
  void FacetRead(const Facet& facet) override {
    for (FacetListener* listener : listeners_) listener->FacetRead(facet);
  }
  void LooseFacetRead(const Facet& facet) override {
    for (FacetListener* listener : listeners_) listener->LooseFacetRead(facet);
  }
  void SolidEnded() override {
    for (FacetListener* listener : listeners_) listener->SolidEnded();
  }
  bool NeedsValues() const override { return needsValues_; }

 private:
  std::vector<FacetListener*> listeners_;
  bool needsValues_ = false;
};

}  // namespace tesslar
