#include "stl_fuzz_check.h"

#include <array>
#include <exception>
#include <string_view>
#include <vector>

#include "memory_file_system.h"
#include "stl_translation.h"

namespace tesslar::fuzz {

namespace {

constexpr std::size_t kReadChunks[] = {1,  2,  3,   15,   16,     17,     63,
                                       64, 65, 127, 4096, 262143, 262144, 1 << 20};
constexpr std::int32_t kMeshNumber = 7;
const std::string kInputPath = "/in/part.stl";
const std::string kIncludePath = "/in/part.inc";

class FixedClock : public Clock {
 public:
  std::string ShortDate() const override { return "01.02.2003"; }
  std::string ShortTime() const override { return "04:05:06"; }
};

// One observer or sink call: r rows, p progress, t triangles, f refresh, m a solid
// handed to the sink (value: its number in the file), ? anything the translation
// must not call.
struct Event {
  char kind;
  std::int64_t value;
  bool operator==(const Event&) const = default;
};

class RecordingObserver : public RunObserver {
 public:
  explicit RecordingObserver(std::vector<Event>& events) : events_(events) {}
  std::string AskScenePath(const std::string&, const std::string&, const std::string&) override {
    events_.push_back({'?', 0});
    return {};
  }
  void ShowInputName(const std::string&) override { events_.push_back({'?', 1}); }
  void ShowOutputName(const std::string&) override { events_.push_back({'?', 2}); }
  void ShowRowCount(std::int64_t rows) override { events_.push_back({'r', rows}); }
  void ShowTriangleCount(std::int64_t triangles) override { events_.push_back({'t', triangles}); }
  void ShowProgress(std::int64_t bytes) override { events_.push_back({'p', bytes}); }
  void Refresh() override { events_.push_back({'f', 0}); }
  void ShowInformation(const std::string&) override { events_.push_back({'?', 3}); }
  void ShowWarning(const std::string&) override { events_.push_back({'?', 4}); }

 private:
  std::vector<Event>& events_;
};

class RecordingSink : public MeshSink {
 public:
  explicit RecordingSink(std::vector<Event>& events) : events_(events) {}
  void AddMesh(std::int32_t meshNumber, std::int64_t solidNumber,
               std::string_view includePath) override {
    const bool right = meshNumber == kMeshNumber && includePath == kIncludePath;
    events_.push_back({right ? 'm' : '?', solidNumber});
  }

 private:
  std::vector<Event>& events_;
};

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

struct Expected {
  std::vector<Event> events;
  std::string body;  // the include file after its five head lines
  RunCounters counters;
};

Expected Model(std::string_view text, int startPhase) {
  Expected expected;
  RunCounters& c = expected.counters;
  c.VertexPhase = startPhase;
  std::int64_t solids = 0;
  for (const std::string_view line : ModelLines(text)) {
    ++c.Rows;
    c.BytesRead += static_cast<std::int64_t>(line.size()) + 2;
    expected.events.push_back({'r', c.Rows});
    expected.events.push_back({'p', c.BytesRead});
    const auto t = ModelTokens(line);
    if (t[1] == "solid") {
      ++solids;
      expected.body.append("#declare SW_Mesh_").append(std::to_string(kMeshNumber));
      if (solids > 1) expected.body.append("_").append(std::to_string(solids));
      expected.body.append(" = mesh {\r\n");
      expected.events.push_back({'m', solids});
    } else if (t[1] == "outer") {
      expected.body += "   triangle {\r\n";
    } else if (t[1] == "vertex") {
      const bool last = ++c.VertexPhase >= 3;
      if (last) c.VertexPhase = 0;
      expected.body.append("      < ").append(t[2]).append(" , ").append(t[3]);
      expected.body.append(" , ").append(t[4]).append(last ? " >\r\n" : " > ,\r\n");
    } else if (t[1] == "endloop") {
      expected.body += "   }\r\n";
      ++c.Triangles;
      expected.events.push_back({'t', c.Triangles});
    } else if (t[1] == "endsolid") {
      expected.body += "}  // Ende SW_Mesh\r\n";
    }
    expected.events.push_back({'f', 0});
  }
  return expected;
}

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

std::string CheckSplitLine(std::string_view line) {
  const LineTokens tokens = SplitLine(line);
  const auto model = ModelTokens(line);
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i] != model[i]) return std::string("SplitLine token ").append(std::to_string(i));
  }
  return {};
}

std::string Check(std::string_view text, std::size_t readChunk, int startPhase) {
  // SplitLine on its own, with no bytes readable past the line: on every line and on
  // the whole text as one line.
  for (const std::string_view line : ModelLines(text)) {
    if (std::string failure = CheckSplitLine(line); !failure.empty()) return failure;
  }
  if (std::string failure = CheckSplitLine(text); !failure.empty()) return failure;

  MemoryFileSystem files(readChunk);
  files.files[kInputPath] = std::string(text);
  const FixedClock clock;
  std::vector<Event> events;
  RecordingObserver observer(events);
  RecordingSink sink(events);
  RunCounters counters;
  counters.VertexPhase = startPhase;
  TranslateStlFile(kInputPath, kIncludePath, kMeshNumber, counters, observer, sink,
                   RunEnvironment{files, clock});

  const auto include = files.files.find(kIncludePath);
  if (include == files.files.end()) return "no include file was committed";
  if (MayBeBinaryStl(text)) return {};

  const Expected expected = Model(text, startPhase);
  std::string_view written = include->second;
  std::size_t bodyStart = 0;
  for (int line = 0; line < 5; ++line) {
    const std::size_t end = written.find("\r\n", bodyStart);
    if (end == std::string_view::npos) return "the include file's head is cut short";
    bodyStart = end + 2;
  }
  written.remove_prefix(bodyStart);
  if (written != expected.body) {
    return Describe("include file bytes", FirstDifference(written, expected.body));
  }
  for (std::size_t i = 0; i < events.size() || i < expected.events.size(); ++i) {
    if (i >= events.size() || i >= expected.events.size() || !(events[i] == expected.events[i])) {
      return Describe("observer and sink calls", i);
    }
  }
  const RunCounters& e = expected.counters;
  if (counters.Rows != e.Rows || counters.Triangles != e.Triangles ||
      counters.BytesRead != e.BytesRead || counters.VertexPhase != e.VertexPhase) {
    return "run counters differ from the model";
  }
  return {};
}

}  // namespace

std::string CheckTranslation(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  const std::size_t chunk = kReadChunks[data[0] % std::size(kReadChunks)];
  const int startPhase = static_cast<int>((data[0] / std::size(kReadChunks)) % 3);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    return Check(text, chunk, startPhase);
  } catch (const std::exception& error) {
    return std::string("exception: ") + error.what();
  }
}

}  // namespace tesslar::fuzz
