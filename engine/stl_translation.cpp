/*
 * Turns STL lines into calls on the include file: each line is counted, split into words and
 * dispatched on its first word. Solid lines open a mesh and tell the sink, outer, vertex and
 * endloop lines write a triangle, and endsolid closes the mesh. The input is opened before the
 * include file is made, and Commit comes after the last line, so an exception on the way skips it.
 */
#include "stl_translation.h"

#include "line_reader.h"
#include "mesh_include_file.h"

namespace tesslar {

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

enum class Keyword { None, Solid, Facet, Outer, Vertex, EndLoop, EndFacet, EndSolid };

// Exact, case-sensitive comparison, dispatched on the length first.
Keyword KeywordOf(std::string_view word) {
  // An empty word, as a blank line gives, has length 0 and falls to None.
  switch (word.size()) {
    case 5:
      if (word == "solid") return Keyword::Solid;
      if (word == "facet") return Keyword::Facet;
      if (word == "outer") return Keyword::Outer;
      break;
    case 6:
      if (word == "vertex") return Keyword::Vertex;
      break;
    case 7:
      if (word == "endloop") return Keyword::EndLoop;
      break;
    case 8:
      if (word == "endfacet") return Keyword::EndFacet;
      if (word == "endsolid") return Keyword::EndSolid;
      break;
    default:
      break;
  }
  return Keyword::None;
}

}  // namespace

LineTokens SplitLine(std::string_view line) {
  LineTokens tokens{};
  const char* next = line.data();
  const char* const end = next + line.size();
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    while (next != end && IsBlank(*next)) ++next;
    // The tokens left over stay empty: "vertex 1 2" fills slots 1 to 3, and slot 4 is empty.
    if (next == end) break;
    const char* const word = next;
    while (next != end && !IsBlank(*next)) ++next;
    tokens[i] = std::string_view(word, static_cast<std::size_t>(next - word));
  }
  return tokens;
}

void TranslateStlFile(const std::string& inputPath, const std::string& includePath,
                      std::int32_t meshNumber, RunCounters& counters, RunObserver& observer,
                      MeshSink& sink, const RunEnvironment& environment) {
  const auto input = environment.files.OpenForReading(inputPath);
  MeshIncludeFile include(includePath, environment);
  LineReader reader(*input);
  std::int64_t solidsInFile = 0;

  std::string_view line;
  while (reader.Next(line)) {
    ++counters.Rows;
    counters.BytesRead += static_cast<std::int64_t>(line.size()) + 2;
    observer.ShowRowCount(counters.Rows);
    observer.ShowProgress(counters.BytesRead);

    const LineTokens tokens = SplitLine(line);
    switch (KeywordOf(tokens[1])) {
      case Keyword::Solid:
        ++solidsInFile;
        include.BeginMesh(meshNumber, solidsInFile);
        sink.AddMesh(meshNumber, solidsInFile, includePath);
        break;
      case Keyword::Outer:
        include.BeginTriangle();
        break;
      case Keyword::Vertex: {
        // The phase runs 1, 2, 3 over the vertex lines, and the third is passed on as the last of
        // its triangle.
        const bool last = ++counters.VertexPhase >= 3;
        if (last) counters.VertexPhase = 0;
        include.Vertex(tokens[2], tokens[3], tokens[4], last);
        break;
      }
      case Keyword::EndLoop:
        include.EndTriangle();
        ++counters.Triangles;
        observer.ShowTriangleCount(counters.Triangles);
        break;
      case Keyword::EndSolid:
        include.EndMesh();
        break;
      // These lines change nothing in the output, so a normal given on a facet line is dropped;
      // they still count as rows.
      case Keyword::Facet:
      case Keyword::EndFacet:
      case Keyword::None:
        break;
    }
    observer.Refresh();
  }
  include.Commit();
}

}  // namespace tesslar
