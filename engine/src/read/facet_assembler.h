#pragma once
// Turns what the text and the binary reader meet (lines, solids, vertex lines, whole
// binary facets) into solids and whole facets for the file's listeners, keeping the run's
// counters and reporting them as it goes (ProgressReport), so that both readers count
// and show alike.
//
// Only what POV-Ray can read is handed on: a facet only when it ends with three
// vertices of three numbers each within the range of a double; a solid only with its first such
// facet that has area (see HasArea), so that one without facets, or with flat ones only, names
// no mesh (POV-Ray stops at a mesh without a triangle it takes). The flat facets before that
// one are held and handed on with it, so a declared solid keeps them (up to kMostHeldFacets).
// What is still open at the end is closed. Everything left out is a fault, told once per
// file, but for leading flat facets beyond that bound.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "facets/facet.h"
#include "facets/facet_fan_out.h"
#include "facets/progress_report.h"
#include "facets/run_counters.h"
#include "numbers/padded_value.h"
#include "numbers/pov_number.h"
#include "read/input_faults.h"
#include "tesslar/run_observer.h"

namespace tesslar {

class FacetAssembler {
 public:
  // strictNumbers: the numbers of a facet in a solid are read at its vertex lines (the
  // indexed form needs every number); otherwise they are read only when a listener
  // asks. Either way a word beyond the range of a double loses the facet.
  FacetAssembler(FacetFanOut& listeners, RunCounters& counters, RunObserver& observer,
                 bool strictNumbers);

  // The input is binary STL: its records are the header and the facets, and faults
  // name facets rather than lines.
  void ReadingBinary() { binary_ = true; }

  // One line (or binary record) read: countedBytes is what it adds to the progress.
  void LineRead(std::int64_t countedBytes) {
    ++line_;
    ++counters_.Rows;
    counters_.BytesRead += countedBytes;
  }
  // The last step for every line.
  void LineDone() { progress_.LineDone(); }

  // name: what follows "solid" on its line, or the name in a binary file's header.
  void SolidBegun(std::string_view name);
  void SolidEnded();

  // The lines of a text facet: "outer loop", "vertex x y z", "endloop". The words of
  // its vertices are kept until its endloop shows it whole.
  void TriangleBegun() {
    if (facetOpen_) DropOpenFacet();
    facetOpen_ = true;
    facetLine_ = line_;
    facetVertices_ = 0;
    badVertexLine_ = 0;
    strictFacet_ = strictNumbers_ && solidOpen_;
  }
  // The words lie in one line, which can be read 64 bytes past its end.
  void VertexLine(std::string_view x, std::string_view y, std::string_view z) {
    if (!facetOpen_) return Fault(line_, "Eckpunkt außerhalb einer Facette ignoriert");
    if (++facetVertices_ > 3 || badVertexLine_ != 0) return;  // the facet is lost already
    bool wide = false;
    if (!(IsPovNumberInPaddedText(x, wide) && IsPovNumberInPaddedText(y, wide) &&
          IsPovNumberInPaddedText(z, wide))) {
      badVertexLine_ = line_;
      return;
    }
    if (wide) [[unlikely]]
      return WideVertexLine(x, y, z);
    const auto first = static_cast<std::size_t>(3 * (facetVertices_ - 1));
    if (strictFacet_) {
      if (!ReadStrictly(first, x, y, z)) {
        badVertexLine_ = line_;
        return;
      }
    } else if (valuesWanted_) {
      ReadValues(first, x, y, z);
    }
    KeepWords(first, x, y, z);
  }
  void TriangleEnded();

  // A whole binary facet: its words are the shortest texts of its floats.
  void BinaryFacet(const Facet& facet) { HandOn(facet); }
  // The binary facet just read is left out: POV-Ray could not read its coordinates.
  void FacetNotFinite() { Fault(line_, "Koordinate ist keine endliche Zahl, Facette ausgelassen"); }

  // The value of a word of a vertex line that is a number within the range of a
  // double (not wide), as the listeners get it.
  [[gnu::always_inline]] static void ReadValue(std::string_view word, double& value) {
    if (ValueOfPaddedPovNumber(word, value)) [[likely]]
      return;
    ShortDecimal decimal;
    ReadWordNumber(word, value, decimal);
  }

  // Closes what is still open and gives the faults found in the file.
  const InputFaults& Finish();
  // Whether a line "solid" was met (or the binary header read).
  bool AnySolid() const { return solidsBegun_ != 0; }

 private:
  // Runs of facets read on other cores enter there, past the lines.
  friend class RunEntry;

  void Fault(std::int64_t line, std::string_view what);
  void DropOpenFacet() {
    facetOpen_ = false;
    Fault(facetLine_, "Facette ohne endloop ausgelassen");
  }
  // A facet outside any solid is a triangle on its own, which POV-Ray takes also when it
  // is flat (it warns): it is handed on as it is.
  void HandOn(const Facet& facet) {
    if (!solidOpen_) {
      listener_.LooseFacetRead(facet);
    } else if (!solidDeclared_) [[unlikely]] {
      return HandOnBeforeArea(facet);
    } else {
      listener_.FacetRead(facet);
    }
    Counted();
  }
  // Only facets handed on count, so the count shown never holds one left out later.
  void Counted() { ++counters_.Triangles; }
  // A facet of a solid not yet declared: held while it is flat, else the solid is
  // declared with it and the facets held before it.
  void HandOnBeforeArea(const Facet& facet);
  void Hold(const Facet& facet);
  void CloseSolid();

  // Reads and keeps the words of a vertex line that may lie beyond the range of a
  // double or be longer than POV-Ray takes (see MayBeWide): false for a number beyond
  // the range, which POV-Ray reads as infinite, in either form; a word too long is kept
  // as the shortest text of its value. Rare, so out of line.
  [[gnu::noinline, gnu::cold]] void WideVertexLine(std::string_view x, std::string_view y,
                                                   std::string_view z);
  bool ReadStrictly(std::size_t first, std::string_view x, std::string_view y, std::string_view z) {
    WordNumbers& numbers = facet_.NumbersToFill();
    return ReadWordNumber(x, numbers.values[first], numbers.decimals[first]) &&
           ReadWordNumber(y, numbers.values[first + 1], numbers.decimals[first + 1]) &&
           ReadWordNumber(z, numbers.values[first + 2], numbers.decimals[first + 2]);
  }
  // The values of the words of a vertex line, which are numbers within the range of a
  // double (not wide), each read once: straight from its bytes, or in the general way.
  // Out of line, so that the vertex line of a run that needs no values compiles as
  // before.
  [[gnu::noinline]] void ReadValues(std::size_t first, std::string_view x, std::string_view y,
                                    std::string_view z) {
    std::array<double, 9>& values = facet_.ValuesToFill();
    ReadValue(x, values[first]);
    ReadValue(y, values[first + 1]);
    ReadValue(z, values[first + 2]);
  }
  // Copies the words of a vertex line into the facet's own text, as the line they lie
  // in is gone by the facet's end: x to z in one piece, which for the usual short words
  // is one copy of fixed size (the line is followed by readable bytes, see VertexLine).
  [[gnu::always_inline]] void KeepWords(std::size_t first, std::string_view x, std::string_view y,
                                        std::string_view z) {
    const char* const from = x.data();
    const auto span = static_cast<std::size_t>(z.data() + z.size() - from);
    const std::size_t vertex = first / 3;
    char* to = vertexText_[vertex];
    if (span <= kVertexText) {
      std::memcpy(to, from, kVertexText);
    } else {
      longVertexText_[vertex].assign(from, span);
      to = longVertexText_[vertex].data();
    }
    facet_.words[first] = {to, x.size()};
    facet_.words[first + 1] = {to + (y.data() - from), y.size()};
    facet_.words[first + 2] = {to + (z.data() - from), z.size()};
  }

  FacetFanOut& listener_;
  RunCounters& counters_;
  ProgressReport progress_;
  const bool strictNumbers_;
  const bool valuesWanted_;  // the listeners ask for every facet's values
  bool binary_ = false;
  std::int64_t line_ = 0;  // of this file, from 1
  std::int64_t solidsDeclared_ = 0;
  std::int64_t solidsBegun_ = 0;

  bool solidOpen_ = false;
  bool solidDeclared_ = false;  // with its first facet that has area
  std::int64_t solidLine_ = 0;
  std::string solidName_;
  std::int64_t flatFacets_ = 0;  // of the solid before it is declared, held or not

  // The flat facets that lead a solid not yet declared, in order, their words copied into
  // heldText_ (the words' views are set anew when they are handed on). Beyond the bound
  // further leading flat facets are dropped unseen: POV-Ray would show none of them, and
  // the memory held stays at about 2 MB however long a solid of flat facets only is.
  static constexpr std::size_t kMostHeldFacets = 4096;
  struct HeldFacet {
    Facet facet;
    std::array<std::size_t, 9> starts;  // of the words in heldText_
  };
  std::vector<HeldFacet> held_;
  std::string heldText_;

  bool facetOpen_ = false;
  bool strictFacet_ = false;
  std::int64_t facetLine_ = 0;
  int facetVertices_ = 0;
  std::int64_t badVertexLine_ = 0;  // the first vertex line of the facet that is no number
  Facet facet_;                     // the facet in work; its words point into the texts below
  static constexpr std::size_t kVertexText = 64;
  char vertexText_[3][kVertexText];
  std::string longVertexText_[3];  // of a vertex line whose words span more

  InputFaults faults_;
};

}  // namespace tesslar
