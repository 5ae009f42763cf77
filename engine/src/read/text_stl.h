#pragma once
// Text STL: lines of keywords, read line by line into the facet assembler.

#include "read/facet_assembler.h"
#include "tesslar/file_system.h"

namespace tesslar {

// Keywords are matched as whole words regardless of case; lines with other first words
// are counted and passed over. Throws FileError when reading fails.
void ReadTextStl(InputFile& input, FacetAssembler& facets);

}  // namespace tesslar
