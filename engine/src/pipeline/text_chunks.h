#pragma once
// A large text STL read on several cores. Its bytes are cut into chunks that end right
// after an LF; workers look in each for a run of plain facets of a declared solid, from
// its first "outer" line up to the last point where no facet is open before anything
// else (a solid's start or end, a fault of any kind, a wide number), and record of it
// what the listeners ask (FacetRun). The calling thread takes the chunks in order: the
// lines around a run go line by line through ReadTextStl, and so does a run that
// does not begin where the facets stand quiet (RunEntry::TextQuiet). So every byte
// written, every fault and line number and every counter is that of reading line by
// line; only the progress is told a little later within a run, at the end of a facet
// about 4 KiB at most past the line where reading line by line tells it. A chunk
// without any LF (a very long line, CR line ends) hands the rest of the file to
// ReadTextStl. The chunks are read by a thread of their own, straight from the file.
//
// Memory: the chunks in flight, four more than there are workers, each holding its
// bytes and the text of its triangles or its run in indexed form: with four workers
// (eight for the indexed form) some 5 MB (10 MB) more than reading line by line,
// whatever the size of the file.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "read/facet_assembler.h"
#include "tesslar/file_system.h"

namespace tesslar {

struct TextChunking {
  // Bytes of a chunk at most (a smaller file has smaller ones): no more than
  // LineReader::kLongestHeldLine, so that no line in a chunk is one the line reader would
  // cut (larger values are taken as that).
  std::size_t chunkBytes = std::size_t{1} << 19;
  // Smaller files are read line by line: the threads would cost more than they save.
  std::uint64_t fromFileBytes = std::uint64_t{4} << 20;
  // 0: one for each core, at most four, none on a single core.
  unsigned workers = 0;
  // When set, the facets taken in runs are added here: how much went on other cores.
  std::int64_t* runFacets = nullptr;
  // No chunks: every file line by line, as the plain path reads.
  static TextChunking LineByLine() {
    TextChunking chunking;
    chunking.fromFileBytes = UINT64_MAX;
    return chunking;
  }
};

// Reads the text STL input, of fileSize bytes when that is known, into facets: in chunks
// when every listener of the facets takes runs (RunEntry::RunsTaken) and the file and the
// machine are large enough, else line by line. Throws
// FileError when reading fails, and what the listeners throw.
void ReadTextStlFile(InputFile& input, std::optional<std::uint64_t> fileSize,
                     const TextChunking& chunking, FacetAssembler& facets);

}  // namespace tesslar
