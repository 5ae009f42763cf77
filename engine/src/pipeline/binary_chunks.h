#pragma once
// A large binary STL read on several cores. Its fixed records are cut into chunks of
// whole facets; worker threads read the chunks in the file's order, each then checking
// and formatting its own (the shortest text of each float, as FacetRun records it, or
// the run in indexed form from those texts), while the calling thread hands the chunks
// on in order as each is ready: as one run where every facet of the chunk is finite
// and the solid stands declared (RunEntry::BinaryQuiet), else facet by facet as the
// plain reader does. So every byte written, every fault and its facet number and every
// counter is that of reading facet by facet; only the progress is told at points
// within a run rather than after each record.
//
// Memory: three chunks of 4096 facets for each of up to six workers, records and text:
// some 15 MB more than reading facet by facet.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "read/facet_assembler.h"
#include "tesslar/file_system.h"

namespace tesslar {

struct BinaryChunking {
  // Facets of a chunk at most.
  std::size_t chunkFacets = 4096;
  // Files of fewer facets (3 MB) are read facet by facet: on 15 cores the threads
  // cost more than they save below about that.
  std::int64_t fromFacets = 60000;
  // Threads with the caller's: 0, one for each core (up to six workers); 1, none
  // beside the caller's.
  unsigned threads = 0;
  // When set, the facets taken in runs are added here: how much went on other cores.
  std::int64_t* runFacets = nullptr;
  // No chunks: every file facet by facet, as the plain path reads.
  static BinaryChunking FacetByFacet() {
    BinaryChunking chunking;
    chunking.fromFacets = INT64_MAX;
    return chunking;
  }
};

// Reads the facetCount records that follow the header of a binary STL into facets as
// ReadBinaryStl does: in chunks when every listener of the facets takes runs
// (RunEntry::RunsTaken) and the file is large enough. Throws FileError
// when the file ends early or reading fails, and what the listeners throw.
void ReadBinaryStlFile(InputFile& input, std::int64_t facetCount, std::string_view header,
                       const std::string& path, const BinaryChunking& chunking,
                       FacetAssembler& facets);

}  // namespace tesslar
