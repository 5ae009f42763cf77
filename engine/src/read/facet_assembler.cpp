/*
 * Closes facets and solids and decides which of them reach the listeners. A finished facet goes
 * through HandOn, which sends it to HandOnBeforeArea while its solid is undeclared. There a flat
 * facet is held, and the first one with area declares the solid and releases those held before it.
 * CloseSolid then either ends a declared solid or reports one that never got that far.
 */
#include "read/facet_assembler.h"

#include <charconv>

namespace tesslar {

// NeedsValues is asked once, here, so the listeners must be settled before the assembler is built.
FacetAssembler::FacetAssembler(FacetFanOut& listeners, RunCounters& counters, RunObserver& observer,
                               bool strictNumbers)
    : listener_(listeners),
      counters_(counters),
      progress_(observer, counters),
      strictNumbers_(strictNumbers),
      valuesWanted_(listeners.NeedsValues()) {}

void FacetAssembler::SolidBegun(std::string_view name) {
  if (facetOpen_) DropOpenFacet();
  if (solidOpen_) {
    CloseSolid();
    Fault(line_, "solid vor endsolid, das vorige Solid wurde hier geschlossen");
  }
  ++solidsBegun_;
  solidOpen_ = true;
  solidDeclared_ = false;
  flatFacets_ = 0;
  solidLine_ = line_;
  // Copied, because the listeners hear the name only when a facet with area turns up lines later.
  solidName_ = name;
}

void FacetAssembler::SolidEnded() {
  if (facetOpen_) DropOpenFacet();
  if (!solidOpen_) return Fault(line_, "endsolid ohne solid ignoriert");
  CloseSolid();
}

void FacetAssembler::TriangleEnded() {
  if (!facetOpen_) return Fault(line_, "endloop ohne outer loop ignoriert");
  facetOpen_ = false;
  if (badVertexLine_ != 0) {
    return Fault(badVertexLine_, "Eckpunkt ohne drei lesbare Zahlen, Facette ausgelassen");
  }
  // VertexLine goes on counting past three, so a facet with five vertices is reported with 5.
  if (facetVertices_ != 3) {
    return Fault(facetLine_,
                 "Facette mit " + std::to_string(facetVertices_) +
                     (facetVertices_ == 1 ? " Eckpunkt ausgelassen" : " Eckpunkten ausgelassen"));
  }
  // Otherwise its numbers were read at its vertex lines.
  if (!strictFacet_ && !valuesWanted_) facet_.Reset();
  HandOn(facet_);
}

const InputFaults& FacetAssembler::Finish() {
  if (facetOpen_) DropOpenFacet();
  if (solidOpen_) {
    // An undeclared solid gets its fault from CloseSolid instead, so it is not reported twice.
    if (solidDeclared_ && !binary_) {
      Fault(solidLine_, "endsolid fehlt, das Solid wurde am Dateiende geschlossen");
    }
    CloseSolid();
  }
  progress_.Finish();
  return faults_;
}

void FacetAssembler::WideVertexLine(std::string_view x, std::string_view y, std::string_view z) {
  // VertexLine has already counted this vertex, so vertices 1 to 3 give 0, 3 and 6.
  const auto first = static_cast<std::size_t>(3 * (facetVertices_ - 1));
  if (strictFacet_ && !ReadStrictly(first, x, y, z)) {
    badVertexLine_ = line_;
    return;
  }
  std::string& text = longVertexText_[first / 3];
  text.clear();
  const std::string_view words[] = {x, y, z};
  std::size_t starts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    double value = 0.0;
    ShortDecimal decimal;
    if (!ReadWordNumber(words[i], value, decimal)) {
      badVertexLine_ = line_;
      return;
    }
    if (!strictFacet_ && valuesWanted_) facet_.ValuesToFill()[first + i] = value;
    // Offsets rather than views, since a later append may move the text.
    starts[i] = text.size();
    if (words[i].size() < kPovWordLimit) {
      text.append(words[i]);
    } else {
      char shortest[32];
      text.append(shortest, std::to_chars(shortest, shortest + sizeof shortest, value).ptr);
    }
    text += ' ';
  }
  for (std::size_t i = 0; i < 3; ++i) {
    // Leaves out the blank after the word: "1 20 3 " has starts 0, 2, 5 and ends 1, 4, 6.
    const std::size_t end = (i < 2 ? starts[i + 1] : text.size()) - 1;
    facet_.words[first + i] = {text.data() + starts[i], end - starts[i]};
  }
}

void FacetAssembler::Fault(std::int64_t line, std::string_view what) {
  // A binary file's first record is its header: the facets count from the second.
  if (binary_) return faults_.Add("Facette", line - 1, what);
  faults_.Add("Zeile", line, what);
}

void FacetAssembler::HandOnBeforeArea(const Facet& facet) {
  // The numbers of the words, which POV-Ray reads: for a binary facet the shortest texts
  // of its floats, whose doubles are not the floats widened.
  if (!HasArea(facet.WordValues())) return Hold(facet);
  solidDeclared_ = true;
  // Only declared solids are numbered, so those left out make no gaps.
  listener_.SolidBegun(++solidsDeclared_, solidName_);
  for (HeldFacet& held : held_) {
    for (std::size_t i = 0; i < held.starts.size(); ++i) {
      // heldText_ may have moved while it grew; the sizes in the old views still hold.
      held.facet.words[i] = {heldText_.data() + held.starts[i], held.facet.words[i].size()};
    }
    listener_.FacetRead(held.facet);
    Counted();
  }
  held_.clear();
  heldText_.clear();
  listener_.FacetRead(facet);
  Counted();
}

void FacetAssembler::Hold(const Facet& facet) {
  // Counted even beyond the bound; CloseSolid picks its message by this.
  ++flatFacets_;
  if (held_.size() == kMostHeldFacets) return;
  HeldFacet& held = held_.emplace_back(HeldFacet{facet, {}});
  for (std::size_t i = 0; i < held.starts.size(); ++i) {
    held.starts[i] = heldText_.size();
    heldText_.append(facet.words[i]);
  }
}

void FacetAssembler::CloseSolid() {
  solidOpen_ = false;
  held_.clear();
  heldText_.clear();
  if (solidDeclared_) {
    listener_.SolidEnded();
  } else if (binary_) {
    // Added directly, as Fault would name a facet, and this concerns the whole file.
    faults_.Add("", 0,
                flatFacets_ > 0 ? "nur flache Facetten, es wurde kein Mesh geschrieben"
                                : "keine lesbare Facette, es wurde kein Mesh geschrieben");
  } else {
    Fault(solidLine_, flatFacets_ > 0 ? "Solid aus lauter flachen Dreiecken ausgelassen"
                                      : "Solid ohne Dreiecke ausgelassen");
  }
}

}  // namespace tesslar
