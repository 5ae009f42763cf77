#include "read/text_stl.h"

#include "read/line_reader.h"
#include "read/stl_keyword.h"
#include "read/word_cursor.h"

namespace tesslar {

namespace {

// What follows "solid" on its line, without blanks or tabs at either end.
std::string_view SolidName(std::string_view line, std::string_view keyword) {
  std::string_view name = line.substr(static_cast<std::size_t>(keyword.end() - line.begin()));
  const std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  name.remove_prefix(first);
  return name.substr(0, name.find_last_not_of(" \t") + 1);
}

}  // namespace

// The line loop, in a function of its own so that the code around it cannot change how
// it compiles: it is where the time of a conversion goes.
[[gnu::noinline]] void ReadTextStl(InputFile& input, FacetAssembler& facets) {
  static_assert(LineReader::kReadablePastLine >= WordCursor::kReadablePast);
  LineReader reader(input);
  std::string_view line;
  while (reader.Next(line)) {
    facets.LineRead(reader.CountedLength(line) + 2);

    // Only the words a keyword needs are split off.
    WordCursor words(line);
    const std::string_view keyword = words.Next();
    switch (KeywordOf(keyword)) {
      case Keyword::Solid:
        facets.SolidBegun(SolidName(line, keyword));
        break;
      case Keyword::Outer:
        facets.TriangleBegun();
        break;
      case Keyword::Vertex: {
        const std::string_view x = words.Next();
        const std::string_view y = words.Next();
        const std::string_view z = words.Next();
        facets.VertexLine(x, y, z);
        break;
      }
      case Keyword::EndLoop:
        facets.TriangleEnded();
        break;
      case Keyword::EndSolid:
        facets.SolidEnded();
        break;
      case Keyword::Facet:
      case Keyword::EndFacet:
      case Keyword::None:
        break;
    }
    facets.LineDone();
  }
}

}  // namespace tesslar
