#include "stl_fuzz_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine_test_support.h"
#include "facets/progress_report.h"
#include "indexed_form_check.h"
#include "memory_file_system.h"
#include "read/word_cursor.h"
#include "run/file_translation.h"

namespace tesslar::fuzz {

namespace {

constexpr std::size_t kReadChunks[] = {1,  2,  3,   15,   16,     17,     63,
                                       64, 65, 127, 4096, 262143, 262144, 1 << 20};
constexpr std::int32_t kMeshNumber = 7;
const std::string kInputPath = "/in/part.stl";
const std::string kIncludePath = "/in/part.inc";

// The model: lines and words found one byte at a time, as plainly as can be written.
std::vector<std::string_view> ModelLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::array<std::string, 11> ModelTokens(std::string_view line) {
  std::array<std::string, 11> tokens;
  std::size_t count = 0;
  std::string word;
  for (const char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty() && count < 10) tokens[++count] = word;
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty() && count < 10) tokens[++count] = word;
  return tokens;
}

// The observer and sink calls as the shared recorders write them down, every warning
// as "warning" alone (its text is not modelled): any call the translation must not make
// (a name, an information, a question, a mesh of another number or path) is a line no
// model gives.
struct Expected {
  std::vector<std::string> calls;
  std::string body;  // the include file after its five head lines
  RunCounters counters;
  std::int64_t faults = 0;
};

// The sink's record of the solidNumber-th solid of the file.
std::string MeshCall(std::int64_t solidNumber) {
  return std::to_string(kMeshNumber) + "/" + std::to_string(solidNumber) + " " + kIncludePath;
}

// Whether call is the sink's record of a solid of this file, whatever its number.
bool IsMeshCall(std::string_view call) {
  static const std::string prefix = std::to_string(kMeshNumber) + "/";
  static const std::string suffix = " " + kIncludePath;
  return call.size() > prefix.size() + suffix.size() && call.substr(0, prefix.size()) == prefix &&
         call.substr(call.size() - suffix.size()) == suffix;
}

std::string Lower(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A number as POV-Ray reads it: [sign] mantissa [e|E [sign] digits], the mantissa
// digits with at most one point and at least one digit; the exponent may lack digits.
bool ModelNumber(std::string_view word) {
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  std::string_view exponent;
  if (const std::size_t e = word.find_first_of("eE"); e != std::string_view::npos) {
    exponent = word.substr(e + 1);
    word = word.substr(0, e);
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      exponent.remove_prefix(1);
    }
  }
  const std::size_t point = word.find('.');
  const std::string_view integer = word.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : word.substr(point + 1);
  return AllDigits(integer) && AllDigits(fraction) && AllDigits(exponent) &&
         integer.size() + fraction.size() > 0;
}

// A number that POV-Ray does not read as infinite.
bool ModelCoordinate(const std::string& word) {
  return ModelNumber(word) && !std::isinf(std::strtod(word.c_str(), nullptr));
}

// Whether POV-Ray keeps the triangle in a mesh: the cross product of its edges from
// the second corner, in doubles, is not of length 0.
bool ModelHasArea(const std::array<std::array<double, 3>, 3>& p) {
  double a[3];
  double b[3];
  for (std::size_t i = 0; i < 3; ++i) {
    a[i] = p[0][i] - p[1][i];
    b[i] = p[2][i] - p[1][i];
  }
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  return x * x + y * y + z * z != 0.0;
}

// The translation as plainly as it can be written: a facet is written at its endloop
// when it had exactly three vertices of three numbers, a solid is declared at its
// first triangle with area, the flat ones before it (up to 4096) written then, and each
// thing left out counts as one fault (a solid without a triangle with area is one).
class Model {
 public:
  explicit Model(Expected& expected) : e_(expected) {}

  void Line(const std::array<std::string, 11>& t) {
    const std::string keyword = Lower(t[1]);
    if (keyword == "solid") {
      DropFacet();
      if (solidOpen_) {
        CloseSolid();
        ++e_.faults;
      }
      solidOpen_ = true;
      anySolid_ = true;
      declared_ = false;
      held_.clear();
    } else if (keyword == "outer") {
      DropFacet();
      facetOpen_ = true;
      vertices_.clear();
      badNumber_ = false;
    } else if (keyword == "vertex") {
      if (!facetOpen_) {
        ++e_.faults;
      } else {
        vertices_.push_back({t[2], t[3], t[4]});
        if (vertices_.size() <= 3 &&
            !(ModelCoordinate(t[2]) && ModelCoordinate(t[3]) && ModelCoordinate(t[4]))) {
          badNumber_ = true;
        }
      }
    } else if (keyword == "endloop") {
      if (!facetOpen_) {
        ++e_.faults;
      } else {
        facetOpen_ = false;
        if (badNumber_ || vertices_.size() != 3) {
          ++e_.faults;
        } else {
          WriteTriangle();
        }
      }
    } else if (keyword == "endsolid") {
      DropFacet();
      if (solidOpen_) {
        CloseSolid();
      } else {
        ++e_.faults;
      }
    }
  }

  bool AnySolid() const { return anySolid_; }

  void End() {
    DropFacet();
    if (solidOpen_) {
      if (declared_) ++e_.faults;  // closed at the end
      CloseSolid();
    }
  }

 private:
  void DropFacet() {
    if (!facetOpen_) return;
    facetOpen_ = false;
    ++e_.faults;
  }
  void CloseSolid() {
    solidOpen_ = false;
    if (declared_) {
      e_.body += "}  // Ende SW_Mesh\r\n";
    } else {
      ++e_.faults;
    }
  }
  void WriteTriangle() {
    if (solidOpen_ && !declared_) {
      std::array<std::array<double, 3>, 3> corners;
      for (std::size_t v = 0; v < 3; ++v) {
        for (std::size_t i = 0; i < 3; ++i) {
          corners[v][i] = std::strtod(vertices_[v][i].c_str(), nullptr);
        }
      }
      if (!ModelHasArea(corners)) {
        if (held_.size() < 4096) held_.push_back(vertices_);
        return;
      }
      declared_ = true;
      ++solids_;
      e_.body.append("#declare SW_Mesh_").append(std::to_string(kMeshNumber));
      if (solids_ > 1) e_.body.append("_").append(std::to_string(solids_));
      e_.body.append(" = mesh {\r\n");
      e_.calls.push_back(MeshCall(solids_));
      for (const auto& held : held_) Write(held);
      held_.clear();
    }
    Write(vertices_);
  }
  void Write(const std::vector<std::array<std::string, 3>>& vertices) {
    e_.body += "   triangle {\r\n";
    for (std::size_t v = 0; v < 3; ++v) {
      e_.body.append("      < ").append(vertices[v][0]).append(" , ").append(vertices[v][1]);
      e_.body.append(" , ").append(vertices[v][2]).append(v == 2 ? " >\r\n" : " > ,\r\n");
    }
    e_.body += "   }\r\n";
    ++e_.counters.Triangles;
  }

  Expected& e_;
  bool solidOpen_ = false;
  bool anySolid_ = false;
  bool declared_ = false;
  std::int64_t solids_ = 0;
  bool facetOpen_ = false;
  bool badNumber_ = false;
  std::vector<std::array<std::string, 3>> vertices_;
  std::vector<std::vector<std::array<std::string, 3>>> held_;  // flat, of a solid undeclared
};

// How the first bytes and the size make the file read: as text, as binary STL (which
// the model does not cover) or not at all.
enum class ModelForm { Text, Binary, NotStl };

ModelForm FormOf(std::string_view text) {
  const std::string_view first = text.substr(0, 4096);
  bool textual = true;
  for (const char c : first) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v') textual = false;
  }
  const std::string lower = Lower(first);
  const bool keyword =
      lower.find("facet") != std::string::npos || lower.find("vertex") != std::string::npos;
  bool countFits = false;
  if (text.size() >= 84) {
    std::uint64_t count = 0;
    for (std::size_t i = 4; i-- > 0;) count = count << 8 | static_cast<unsigned char>(text[80 + i]);
    const std::uint64_t announced = 84 + 50 * count;
    countFits = count > 0 && announced <= 2 * text.size() && text.size() <= 2 * announced;
  }
  if (keyword && (textual || !countFits)) return ModelForm::Text;
  if (countFits) return ModelForm::Binary;
  return textual ? ModelForm::Text : ModelForm::NotStl;
}

Expected Modelled(std::string_view text) {
  Expected expected;
  if (FormOf(text) == ModelForm::NotStl) {
    expected.faults = 1;
    expected.calls.push_back("warning");
    return expected;
  }
  RunCounters& c = expected.counters;
  Model model(expected);
  // The counts are told after the line that completes a block, and at the end.
  const auto report = [&] {
    expected.calls.push_back("rows " + std::to_string(c.Rows));
    expected.calls.push_back("triangles " + std::to_string(c.Triangles));
    expected.calls.push_back("progress " + std::to_string(c.BytesRead));
    expected.calls.push_back("refresh");
  };
  std::int64_t blockEnd = ProgressReport::kBlock;
  for (const std::string_view line : ModelLines(text)) {
    ++c.Rows;
    c.BytesRead += static_cast<std::int64_t>(line.size()) + 2;
    model.Line(ModelTokens(line));
    if (c.BytesRead >= blockEnd) {
      report();
      blockEnd = c.BytesRead + ProgressReport::kBlock;
    }
  }
  model.End();
  report();
  // Text without a solid, a triangle or a fault is no STL file.
  if (c.Triangles == 0 && expected.faults == 0 && !model.AnySolid()) expected.faults = 1;
  if (expected.faults > 0) expected.calls.push_back("warning");
  return expected;
}

// The include body as POV-Ray parses it: mesh declarations holding one triangle with
// area or more, and triangles on their own; every vector of three numbers. Gives the
// identifiers declared, or nullopt when the body breaks the grammar.
class IncludeGrammar {
 public:
  explicit IncludeGrammar(std::string_view body) : text_(body) {}

  std::optional<std::vector<std::string>> Declared() {
    std::vector<std::string> names;
    for (std::string word = Next(); !word.empty(); word = Next()) {
      if (word == "triangle") {
        if (!Triangle().has_value()) return std::nullopt;
      } else if (word == "#declare") {
        const std::string name = Next();
        if (name.rfind("SW_Mesh_", 0) != 0 || Next() != "=" || Next() != "mesh" || Next() != "{") {
          return std::nullopt;
        }
        bool anyArea = false;
        std::string inner = Next();
        for (; inner == "triangle"; inner = Next()) {
          const std::optional<bool> area = Triangle();
          if (!area) return std::nullopt;
          anyArea = anyArea || *area;
        }
        if (inner != "}" || !anyArea) return std::nullopt;
        names.push_back(name);
      } else {
        return std::nullopt;
      }
    }
    return names;
  }

 private:
  // Whether the triangle has area, or nullopt when it breaks the grammar.
  std::optional<bool> Triangle() {
    if (Next() != "{") return std::nullopt;
    std::array<std::array<double, 3>, 3> corners;
    for (std::size_t v = 0; v < 3; ++v) {
      if (Next() != "<") return std::nullopt;
      for (std::size_t i = 0; i < 3; ++i) {
        const std::string number = Next();
        if (!ModelNumber(number)) return std::nullopt;
        corners[v][i] = std::strtod(number.c_str(), nullptr);
        if (Next() != (i < 2 ? "," : ">")) return std::nullopt;
      }
      if (v < 2 && Next() != ",") return std::nullopt;
    }
    if (Next() != "}") return std::nullopt;
    return ModelHasArea(corners);
  }

  // The next token: a run of characters other than blanks, line ends and the single
  // characters {}<>,= ; comments are skipped.
  std::string Next() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
        ++at_;
      } else if (text_.compare(at_, 2, "//") == 0) {
        at_ = std::min(text_.find('\n', at_), text_.size());
      } else {
        break;
      }
    }
    if (at_ == text_.size()) return {};
    static constexpr std::string_view kSingles = "{}<>,=";
    if (kSingles.find(text_[at_]) != std::string_view::npos) return std::string(1, text_[at_++]);
    const std::size_t start = at_;
    while (at_ < text_.size() &&
           std::string_view(" \r\n\t{}<>,=").find(text_[at_]) == std::string_view::npos) {
      ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// A file of exactly 84 + 50 x n bytes that says n facets is read as binary STL, which
// the model does not cover: for it the fuzzer looks for crashes and sanitizer reports.
bool MayBeBinaryStl(std::string_view text) {
  if (text.size() < 84 || (text.size() - 84) % 50 != 0) return false;
  std::uint64_t count = 0;
  for (std::size_t i = 4; i-- > 0;) count = count << 8 | static_cast<unsigned char>(text[80 + i]);
  return count == (text.size() - 84) / 50;
}

std::string Describe(const char* what, std::size_t index) {
  return std::string(what) + " differ from the model at " + std::to_string(index);
}

std::size_t FirstDifference(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// The words of the line, in a buffer whose bytes after the line are no blanks.
std::string CheckWordCursor(std::string_view line) {
  const std::string buffer = std::string(line) + std::string(WordCursor::kReadablePast, 'x');
  WordCursor words(std::string_view(buffer).substr(0, line.size()));
  const auto model = ModelTokens(line);
  for (std::size_t i = 1; i < model.size(); ++i) {
    if (words.Next() != model[i]) return std::string("word ").append(std::to_string(i));
  }
  return {};
}

// One translation of text in memory: its faults, counters and include file, and the
// observer's and sink's calls with each warning's text cut to "warning".
struct Translated {
  std::int64_t faults = 0;
  RunCounters counters;
  std::optional<std::string> include;  // none when no include file was committed
  std::vector<std::string> calls;
};

Translated Translate(std::string_view text, std::size_t readChunk,
                     const ConversionOptions& options = {}) {
  MemoryFileSystem files(readChunk);
  files.files[kInputPath] = std::string(text);
  const testing::FixedClock clock;
  testing::RecordingObserver observer;
  testing::RecordingSink sink(observer.calls);
  Translated result;
  const RunEnvironment environment{files, clock};
  RunContext run{environment, options, observer, sink};
  result.faults = TranslateStlFile({kInputPath, kIncludePath, kMeshNumber}, run).faults;
  result.counters = run.counters;
  if (const auto include = files.files.find(kIncludePath); include != files.files.end()) {
    result.include = include->second;
  }
  for (std::string& call : observer.calls) {
    if (call.rfind("warning ", 0) == 0) call = "warning";
  }
  result.calls = std::move(observer.calls);
  return result;
}

// The same input with every output option: the indexed include file must hold the
// triangles of the plain one, with the same calls and faults.
std::string CheckIndexedForm(std::string_view text, std::size_t readChunk, std::string_view plain,
                             const std::vector<std::string>& plainCalls, std::int64_t plainFaults) {
  ConversionOptions options;
  options.mesh2 = options.smooth = options.colors = options.names = true;
  const Translated indexed = Translate(text, readChunk, options);
  const IndexedComparison comparison = CompareIndexedForm(
      plain, indexed.include ? testing::AfterHeadLines(*indexed.include, 5) : "");
  if (!comparison.comparable) return {};
  if (!comparison.failure.empty()) return "mesh2: " + comparison.failure;
  if (indexed.faults != plainFaults) return "mesh2: the number of faults differs";
  if (indexed.calls != plainCalls) return "mesh2: the observer and sink calls differ";
  return {};
}

std::string Check(std::string_view text, std::size_t readChunk) {
  // The word cursor on its own: on every line and on the whole text as one line.
  for (const std::string_view line : ModelLines(text)) {
    if (std::string failure = CheckWordCursor(line); !failure.empty()) return failure;
  }
  if (std::string failure = CheckWordCursor(text); !failure.empty()) return failure;

  const Translated plain = Translate(text, readChunk);
  // A file without a triangle writes no include, every other one does.
  if (plain.include.has_value() != (plain.counters.Triangles > 0)) {
    return plain.include ? "an include file without a triangle was committed"
                         : "no include file was committed";
  }
  const std::string_view written =
      plain.include ? testing::AfterHeadLines(*plain.include, 5) : std::string_view();
  const std::vector<std::string>& calls = plain.calls;
  const std::int64_t faults = plain.faults;
  const RunCounters& counters = plain.counters;

  // Whatever the input, POV-Ray must be able to read the include file, and every solid
  // handed to the scene must be declared in it.
  const std::optional<std::vector<std::string>> declared = IncludeGrammar(written).Declared();
  if (!declared) return "the include file breaks the mesh grammar";
  std::int64_t meshes = 0;
  for (const std::string& call : calls) meshes += IsMeshCall(call) ? 1 : 0;
  if (meshes != static_cast<std::int64_t>(declared->size())) {
    return "the scene would name meshes the include file does not declare";
  }
  if (std::string failure = CheckIndexedForm(text, readChunk, written, calls, faults);
      !failure.empty()) {
    return failure;
  }
  if (MayBeBinaryStl(text) || FormOf(text) == ModelForm::Binary) return {};

  const Expected expected = Modelled(text);
  if (faults != expected.faults) return "the number of faults differs from the model";
  if (written != expected.body) {
    return Describe("include file bytes", FirstDifference(written, expected.body));
  }
  for (std::size_t i = 0; i < calls.size() || i < expected.calls.size(); ++i) {
    if (i >= calls.size() || i >= expected.calls.size() || calls[i] != expected.calls[i]) {
      return Describe("observer and sink calls", i);
    }
  }
  const RunCounters& e = expected.counters;
  if (counters.Rows != e.Rows || counters.Triangles != e.Triangles ||
      counters.BytesRead != e.BytesRead) {
    return "run counters differ from the model";
  }
  return {};
}

}  // namespace

std::string CheckTranslation(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  const std::size_t chunk = kReadChunks[data[0] % std::size(kReadChunks)];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    return Check(text, chunk);
  } catch (const std::exception& error) {
    return std::string("exception: ") + error.what();
  }
}

}  // namespace tesslar::fuzz
