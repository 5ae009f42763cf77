/*
 * Parses two include files strictly, line by line, into the same kind of item list, and reports
 * the first difference found. Reader does the parsing: Items walks the top level and hands each
 * mesh body to the reader of its form, a plain mesh going triangle by triangle, a mesh2 by blocks
 * whose indices are resolved to coordinates. The steps share one Lines per file, so each must
 * consume exactly its own lines. A step that cannot read its part returns nothing and leaves the
 * reason in failure, which CompareIndexedForm puts into its result.
 */
#include "indexed_form_check.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace tesslar::fuzz {

namespace {

using Triangle = std::array<double, 9>;

// What both forms must agree on: top-level triangles and solids in order.
struct Item {
  std::string mesh;  // the identifier, empty for a triangle outside every solid
  // A second name declared for the mesh on the line after it, empty when there is none.
  std::string alias;
  std::vector<Triangle> triangles;
};

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  std::optional<std::string_view> Next() {
    if (at_ >= text_.size()) return std::nullopt;
    const std::size_t end = text_.find("\r\n", at_);
    if (end == std::string_view::npos) return std::nullopt;  // every line ends in CR LF
    const std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 2;
    return line;
  }
  // Reads from a copy, so the position of this one stays where it is.
  std::optional<std::string_view> Peek() const { return Lines(*this).Next(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The numbers between '<' and '>' of a line, separated by commas (blanks around them
// allowed); nothing when one does not read as a double.
std::optional<std::vector<double>> Numbers(std::string_view line, bool& outOfRange) {
  const std::size_t open = line.find('<');
  const std::size_t close = line.find('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  std::vector<double> numbers;
  std::string_view rest = line.substr(open + 1, close - open - 1);
  // Each round takes the part up to the next comma, the last one the whole rest: " 1 , 2 , 3 "
  // gives 1, 2 and 3, while an empty part fails as no number.
  while (true) {
    const std::size_t comma = rest.find(',');
    std::string_view word = rest.substr(0, comma);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    // from_chars takes a minus but no plus sign.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The flag outlives the failed read, so that the caller can tell a number outside the range of
    // a double from a malformed one.
    if (error == std::errc::result_out_of_range) outOfRange = true;
    if (error != std::errc{}) return std::nullopt;
    // "1e" and "1e+": POV-Ray, like the converter, takes an exponent without digits as
    // none; from_chars stops before it.
    const std::string_view left = word.substr(static_cast<std::size_t>(end - word.data()));
    if (!(left.empty() || left == "e" || left == "E" || left == "e+" || left == "E+" ||
          left == "e-" || left == "E-")) {
      return std::nullopt;
    }
    numbers.push_back(value);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return numbers;
}

// The name in "#declare NAME<ending>", or empty.
std::string DeclaredName(std::string_view line, std::string_view ending) {
  static constexpr std::string_view kDeclare = "#declare ";
  if (!line.starts_with(kDeclare) || !line.ends_with(ending)) return {};
  return std::string(line.substr(kDeclare.size(), line.size() - kDeclare.size() - ending.size()));
}

struct Reader {
  bool outOfRange = false;
  std::string failure;

  std::optional<Triangle> PlainTriangle(Lines& lines) {
    Triangle t{};
    for (std::size_t v = 0; v < 3; ++v) {
      const auto line = lines.Next();
      const auto numbers = line ? Numbers(*line, outOfRange) : std::nullopt;
      if (!numbers || numbers->size() != 3) return Fail("a plain vertex line");
      // Corner v fills places 3v to 3v + 2: the y of the second corner is t[4].
      for (std::size_t k = 0; k < 3; ++k) t[3 * v + k] = (*numbers)[k];
    }
    const auto end = lines.Next();
    // A missing line compares unequal to any text, so it fails here as well.
    if (end != "   }") return Fail("the end of a plain triangle");
    return t;
  }

  // The items of an include file: triangles outside every solid, meshes declared as
  // kind and read by readBody up to their closing line, each perhaps with an alias.
  template <class ReadBody>
  std::optional<std::vector<Item>> Items(std::string_view text, std::string_view kind,
                                         std::string_view what, ReadBody readBody) {
    std::vector<Item> items;
    Lines lines(text);
    // The ending holds the whole kind up to the brace, so a line ending in " = mesh2 {" does not
    // open a plain mesh, nor the other way round.
    const std::string meshEnding = " = " + std::string(kind) + " {";
    for (auto line = lines.Next(); line; line = lines.Next()) {
      std::string alias;
      if (*line == "   triangle {") {
        const auto t = PlainTriangle(lines);
        if (!t) return std::nullopt;
        items.push_back({"", "", {*t}});
      } else if (const std::string mesh = DeclaredName(*line, meshEnding); !mesh.empty()) {
        auto triangles = readBody(lines);
        if (!triangles) return std::nullopt;
        items.push_back({mesh, "", std::move(*triangles)});
      } else if (!items.empty() && !items.back().mesh.empty() && items.back().alias.empty() &&
                 !(alias = DeclaredName(*line, " = " + items.back().mesh + ";")).empty()) {
        // An alias is taken once, right after its mesh, and when it names that mesh, as "#declare
        // Part = SW_Mesh_7;" does after SW_Mesh_7.
        items.back().alias = alias;
      } else {
        return Fail(what);
      }
    }
    return items;
  }

  std::optional<std::vector<Item>> Plain(std::string_view text) {
    return Items(text, "mesh", "a plain line",
                 [&](Lines& lines) -> std::optional<std::vector<Triangle>> {
                   std::vector<Triangle> triangles;
                   auto line = lines.Next();
                   for (; line == "   triangle {"; line = lines.Next()) {
                     const auto t = PlainTriangle(lines);
                     if (!t) return std::nullopt;
                     triangles.push_back(*t);
                   }
                   if (line != "}  // Ende SW_Mesh") return Fail("the end of a plain mesh");
                   return triangles;
                 });
  }

  // A block "   name {", its count, that many vector lines (separated by commas when
  // separated), "   }"; each line must hold three numbers, and a texture index after
  // them where extra allows one.
  struct Row {
    std::array<double, 3> v;
    std::optional<double> texture;
  };
  std::optional<std::vector<Row>> Block(Lines& lines, std::string_view name, bool extra,
                                        bool separated = true) {
    if (lines.Next() != "   " + std::string(name) + " {") return Fail(name);
    const auto countLine = lines.Next();
    std::size_t count = 0;
    // Six blanks, digits and a comma: the parse must stop exactly at the comma, so 12 before it is
    // read as the count and 12x fails.
    if (!countLine || !countLine->starts_with("      ") || !countLine->ends_with(",") ||
        std::from_chars(countLine->data() + 6, countLine->data() + countLine->size() - 1, count)
                .ptr != countLine->data() + countLine->size() - 1) {
      return Fail(std::string(name) + " count");
    }
    std::vector<Row> rows;
    for (std::size_t i = 0; i < count; ++i) {
      const auto line = lines.Next();
      const bool last = i + 1 == count;
      // Either mismatch fails: with three rows the first two must end in a comma and the third
      // must not.
      if (!line || (separated && line->ends_with(",") == last)) {
        return Fail(std::string(name) + " separators");
      }
      std::string_view row = last || !separated ? *line : line->substr(0, line->size() - 1);
      std::optional<double> index;
      if (extra && !row.ends_with(">")) {  // ",t" after the vector
        // The separator is cut off already, so "<0,1,2>,4" splits at its last comma into the index
        // 4 and the vector "<0,1,2>".
        const std::size_t comma = row.rfind(',');
        double t = 0;
        if (comma == std::string_view::npos ||
            std::from_chars(row.data() + comma + 1, row.data() + row.size(), t).ptr !=
                row.data() + row.size()) {
          return Fail(std::string(name) + " texture index");
        }
        index = t;
        row = row.substr(0, comma);
      }
      const auto numbers = Numbers(row, outOfRange);
      if (!numbers || numbers->size() != 3) return Fail(std::string(name) + " row");
      rows.push_back({{(*numbers)[0], (*numbers)[1], (*numbers)[2]}, index});
    }
    if (lines.Next() != "   }") return Fail(std::string(name) + " end");
    return rows;
  }

  std::optional<std::vector<Item>> Indexed(std::string_view text) {
    return Items(text, "mesh2", "an indexed line",
                 [&](Lines& lines) { return IndexedMeshBody(lines); });
  }

  std::optional<std::vector<Triangle>> IndexedMeshBody(Lines& lines) {
    const auto vertices = Block(lines, "vertex_vectors", false);
    // Each block is read only when the one before it succeeded, so a failure passes down to the
    // check of normalIndices with its reason kept.
    const auto normals = vertices ? Block(lines, "normal_vectors", false) : std::nullopt;
    std::size_t textures = 0;
    // This block may be absent: peeking then leaves the line for the face block. Without a list
    // textures stays 0, and a face with a texture index fails below.
    if (normals && lines.Peek() == "   texture_list {") {
      const auto list = Block(lines, "texture_list", false, false);
      if (!list) return std::nullopt;
      textures = list->size();
    }
    const auto faces = normals ? Block(lines, "face_indices", true) : std::nullopt;
    const auto normalIndices = faces ? Block(lines, "normal_indices", false) : std::nullopt;
    if (!normalIndices) return std::nullopt;
    if (lines.Next() != "}  // Ende SW_Mesh") return Fail("the end of a mesh2");
    // Face f and row f of the normal indices belong together, so the lists must be equally long.
    if (faces->empty() || normalIndices->size() != faces->size()) {
      return Fail("the faces and their normals");
    }
    for (const Row& row : *normals) {
      const auto& n = row.v;
      // The squared length is compared, which needs no root: 0.6, 0.8, 0 gives 1 and passes, 0.5,
      // 0.5, 0.7 gives 0.99 and fails.
      if (std::abs(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] - 1) > 1e-4) {
        return Fail("a normal of other than unit length");
      }
    }
    std::vector<Triangle> triangles;
    for (std::size_t f = 0; f < faces->size(); ++f) {
      const auto& texture = (*faces)[f].texture;
      if (texture && !(*texture >= 0 && *texture < static_cast<double>(textures))) {
        return Fail("a texture index out of the list");
      }
      Triangle t{};
      for (std::size_t c = 0; c < 3; ++c) {
        const double v = (*faces)[f].v[c];
        const double n = (*normalIndices)[f].v[c];
        // The range tests are negated as a whole so that a NaN fails too; once they are passed,
        // the cast to an index below is exact.
        if (!(v >= 0 && v < static_cast<double>(vertices->size()) && v == std::floor(v)) ||
            !(n >= 0 && n < static_cast<double>(normals->size()) && n == std::floor(n))) {
          return Fail("an index out of its list");
        }
        for (std::size_t k = 0; k < 3; ++k) {
          // For the face <2,0,1> the first corner gets the coordinates of the third vertex, so the
          // corner order of the face is kept for the comparison.
          t[3 * c + k] = (*vertices)[static_cast<std::size_t>(v)].v[k];
        }
      }
      triangles.push_back(t);
    }
    return triangles;
  }

  std::nullopt_t Fail(std::string_view what) {
    // A reason already set is kept; returning nullopt_t lets one call serve functions of different
    // optional types.
    if (failure.empty()) failure = "unreadable " + std::string(what);
    return std::nullopt;
  }
};

// Empty, or letters, digits and underscores after a first letter.
bool IsIdentifier(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty()) return true;
  if (!letter(name[0])) return false;
  for (const char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

}  // namespace

IndexedComparison CompareIndexedForm(std::string_view plain, std::string_view indexed) {
  Reader reader;
  const auto plainItems = reader.Plain(plain);
  // Asked before plainItems, since such a number makes the reading fail too and would pass for a
  // broken file.
  if (reader.outOfRange) return {false, {}};
  if (!plainItems) return {true, "the plain include file: " + reader.failure};
  const auto indexedItems = reader.Indexed(indexed);
  if (!indexedItems) return {true, "the indexed include file: " + reader.failure};
  if (plainItems->size() != indexedItems->size()) return {true, "the number of solids differs"};
  for (std::size_t i = 0; i < plainItems->size(); ++i) {
    const Item& a = (*plainItems)[i];
    const Item& b = (*indexedItems)[i];
    const std::string where = " of item " + std::to_string(i);
    if (a.mesh != b.mesh) return {true, "the identifier" + where};
    // A mesh must have an alias and a lone triangle none; the alias in the plain file is not
    // compared.
    if (b.mesh.empty() != b.alias.empty() || !IsIdentifier(b.alias)) {
      return {true, "the alias" + where};
    }
    // Compared exactly and in order: the same triangles with their corners rotated count as
    // different, while 0 and -0 are equal.
    if (a.triangles != b.triangles) return {true, "the triangles" + where};
  }
  return {};
}

}  // namespace tesslar::fuzz
