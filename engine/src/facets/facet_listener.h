#pragma once
// What a reader's facets are handed to, solid by solid: the mesh writer, the scene,
// the aliases. Every hook does nothing by default, so a listener implements only what
// it needs. A solid is begun with its first whole facet that has area (see HasArea), so
// every solid a listener sees holds at least one triangle POV-Ray takes.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "facets/facet.h"
#include "tesslar/extents.h"

namespace tesslar {

// What a listener needs kept of a run of facets (see FacetRun) in place of the facets.
struct RunRecords {
  bool triangles = false;  // their text as a plain mesh writes it
  bool extents = false;    // the extents of their values
};

// Facets of a declared solid, one after the other, each well formed (three vertices of
// numbers within the range of a double, words as they stand), read away from the line
// loop: what each of them would have been told, recorded as RunRecords asked.
struct FacetRun {
  // Each as MeshIncludeFile::Triangle writes it, in order.
  std::string_view triangles;
  Extents extents;  // the text and the extents are valid for the call only
};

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

  // Whether the listener can take runs of a declared solid's facets as FacetRun, and
  // what it needs recorded of them. nullopt: it must see each facet itself (it keeps
  // them, or formats them in a way of its own).
  virtual std::optional<RunRecords> RunsTaken() const { return std::nullopt; }
  // In place of FacetRead for each facet of the run.
  virtual void RunRead(const FacetRun& run) { static_cast<void>(run); }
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
  // Runs only when every listener takes them, with what any of them needs.
  std::optional<RunRecords> RunsTaken() const override {
    RunRecords all;
    for (const FacetListener* listener : listeners_) {
      const std::optional<RunRecords> records = listener->RunsTaken();
      if (!records) return std::nullopt;
      all.triangles = all.triangles || records->triangles;
      all.extents = all.extents || records->extents;
    }
    return all;
  }
  void RunRead(const FacetRun& run) override {
    for (FacetListener* listener : listeners_) listener->RunRead(run);
  }

 private:
  std::vector<FacetListener*> listeners_;
  bool needsValues_ = false;
};

}  // namespace tesslar
