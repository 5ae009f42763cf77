/*
 * Gives the tests their files, their expected texts and their recorded runs. A test works in a
 * temporary directory that lives as long as its fixture, writes STL bytes there, runs one
 * translation or a whole conversion, and reads the output back as bytes. Expected and actual texts
 * are brought to a common form by filling in the marks of golden files, turning line ends into CR
 * LF and cutting out the date line. The observer keeps its calls as lines in one list, and its
 * queries pick lines from that list by their prefix, so the order of the calls is preserved.
 */
#include "engine_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "tesslar/build_info.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar::testing {

TempDir::TempDir() {
  std::random_device random;
  for (;;) {
    const fs::path candidate =
        fs::temp_directory_path() / ("tesslar-test-" + std::to_string(random()));
    // create_directory gives false when the name is already taken, and the loop then tries another
    // number; other errors throw. A directory that some other test made is therefore never
    // adopted, and so never deleted by the destructor.
    if (fs::create_directory(candidate)) {
      path_ = PathText(candidate);
      return;
    }
  }
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure instead of throwing, which must not happen in
  // a destructor.
  std::error_code ignored;
  fs::remove_all(NativePath(path_), ignored);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(NativePath(path_))) {
    names.push_back(PathText(entry.path().filename()));
  }
  // The directory iterator gives entries in no specified order, so sorting makes comparisons
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps CR LF as it is on disk; the tests compare line ends too.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out errors of bytes still held in the buffer, which the destructor would
  // swallow.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// Goes through the CR LF lines once and remembers which block it is in, so that "location" or
// "translate" counts only inside the camera or the light. Fields the head does not name keep their
// defaults.
std::optional<HeadCamera> ReadHeadCamera(const std::string& scene) {
  HeadCamera head;
  bool location = false;
  bool lookAt = false;
  bool inCamera = false;
  bool inLight = false;
  const auto vector = [](const std::string& line, Vector3& v) {
    const std::size_t open = line.find('<');
    // All three numbers must be read; a line with only two, such as "<1, 2>", counts as not found.
    return open != std::string::npos &&
           std::sscanf(line.c_str() + open, "<%lf, %lf, %lf>", &v[0], &v[1], &v[2]) == 3;
  };
  for (std::size_t at = 0; at < scene.size();) {
    // find gives npos for a last line without CR LF; the minimum turns that into the end of the
    // text.
    const std::size_t end = std::min(scene.find("\r\n", at), scene.size());
    const std::string line = scene.substr(at, end - at);
    at = end + 2;
    const auto starts = [&](const char* start) { return line.rfind(start, 0) == 0; };
    if (starts("camera {")) inCamera = true;
    if (starts("light_source")) inLight = true;
    if (starts("}")) {
      // The end of the light block ends the search, so later lines of the scene cannot overwrite
      // what was read.
      if (inLight) break;
      inCamera = false;
    }
    if (inCamera && starts("  location ")) location = vector(line, head.camera.location);
    if (inCamera && starts("  look_at ")) lookAt = vector(line, head.camera.lookAt);
    if (inCamera && starts("  sky ")) head.skyWritten = vector(line, head.camera.sky);
    // The 8 is the length of "  angle " with its blanks, so "  angle 30" leaves "30".
    if (inCamera && starts("  angle ")) head.camera.angle = std::stod(line.substr(8));
    if (inLight && starts("  translate ")) vector(line, head.light);
  }
  if (!location || !lookAt) return std::nullopt;
  return head;
}

std::string GoldenFile(const std::string& name, const std::string& directory) {
  std::string text = ReadFile(std::string(TESSLAR_GOLDEN_DIR) + "/" + name);
  for (std::size_t at; (at = text.find("@CREDIT@")) != std::string::npos;) {
    // The 8 is the length of the mark "@CREDIT@".
    text.replace(at, 8, build::kCreditLine);
  }
  // The golden files join with "/"; the engine joins with the system's separator.
  const std::string directoryMark = "@DIR@/";
  // The mark includes its slash, so the separator comes from JoinPath and not from the golden
  // file.
  const std::string directoryText = JoinPath(directory, "");
  for (std::size_t at; (at = text.find(directoryMark)) != std::string::npos;) {
    text.replace(at, directoryMark.size(), directoryText);
  }
  return text;
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The result is a view into text, so the caller must keep the text alive while using it.
std::string_view AfterHeadLines(std::string_view text, int lines) {
  std::size_t at = 0;
  for (int line = 0; line < lines; ++line) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) {
      throw std::runtime_error("the text ends before its " + std::to_string(lines) + " head lines");
    }
    at = end + 2;
  }
  return text.substr(at);
}

std::string WithoutDate(const std::string& text) {
  const std::size_t at = text.find("\r\n// Date: ");
  if (at == std::string::npos) throw std::runtime_error("the text has no date line");
  // The search starts behind the CR LF that precedes the date line. That CR LF goes with the line
  // and the one after it stays: "a\r\n// Date: x\r\nb" becomes "a\r\nb".
  const std::size_t end = text.find("\r\n", at + 2);
  return text.substr(0, at) + (end == std::string::npos ? "" : text.substr(end));
}

// Each solid takes 2 + 7 * facets lines, so one solid of two facets has 16. Tests that count rows
// rely on this.
std::string StlText(const std::vector<std::string>& solids, int facets) {
  std::string text;
  for (const std::string& solid : solids) {
    text += "solid " + solid + "\r\n";
    for (int i = 0; i < facets; ++i) {
      const std::string z = std::to_string(i) + ".000000e+000\r\n";
      text += "   facet normal 0.000000e+000 0.000000e+000 1.000000e+000\r\n";
      text += "      outer loop\r\n";
      text += "         vertex 0.000000e+000 0.000000e+000 " + z;
      text += "         vertex 1.000000e+001 0.000000e+000 " + z;
      text += "         vertex 0.000000e+000 1.000000e+001 " + z;
      text += "      endloop\r\n   endfacet\r\n";
    }
    text += "endsolid " + solid + "\r\n";
  }
  return text;
}

std::string RecordingObserver::AskScenePath(const std::string& startDirectory,
                                            const std::string& nameText,
                                            const std::string& filter) {
  calls.push_back("ask " + startDirectory + " | " + nameText + " | " + filter);
  return scenePath;
}

std::vector<std::string> RecordingObserver::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> matching;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(matching),
               [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
  return matching;
}

std::vector<std::string> RecordingObserver::InputNames() const {
  std::vector<std::string> names = CallsStartingWith("input ");
  // Cuts off the 6 characters of "input ".
  for (std::string& name : names) name.erase(0, 6);
  return names;
}

std::vector<std::string> RecordingObserver::Messages() const {
  std::vector<std::string> messages;
  // One pass over both kinds keeps informations and warnings in the order they came, which two
  // separate searches would lose.
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(messages),
               [](const std::string& call) {
                 return call.rfind("info ", 0) == 0 || call.rfind("warning ", 0) == 0;
               });
  return messages;
}

std::string BinaryStl(const std::string& header, const std::vector<BinaryFacet>& facets,
                      const std::vector<std::uint16_t>& attributes) {
  std::string bytes = header;
  // resize also cuts a header longer than 80 bytes, so the facet count always starts at byte 80.
  bytes.resize(80, ' ');
  const auto put = [&](std::uint32_t value, int size) {
    // Shifting writes the lowest byte first on any machine: 0x3F800000, the float 1.0, becomes 00
    // 00 80 3F. A facet takes 12 + 36 + 2 = 50 bytes, the whole file 84 + 50 * facets.
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(static_cast<std::uint32_t>(facets.size()), 4);
  for (std::size_t f = 0; f < facets.size(); ++f) {
    for (int i = 0; i < 3; ++i) put(0x3F800000, 4);
    for (const float v : facets[f]) {
      std::uint32_t bits;
      // Copying the bytes gives the float's bit pattern; a cast would convert its value.
      std::memcpy(&bits, &v, 4);
      put(bits, 4);
    }
    put(f < attributes.size() ? attributes[f] : 0x0707, 2);
  }
  return bytes;
}

TranslationFixture::TranslationFixture(const std::string& name)
    : inputPath(dir / (name + ".stl")), includePath(dir / (name + ".inc")) {}

std::string TranslationFixture::Translate(const std::string& bytes, std::int32_t meshNumber,
                                          const ConversionOptions& translationOptions) {
  WriteFile(inputPath, bytes);
  runOptions = translationOptions;
  const FileTranslation translation = TranslateStlFile({inputPath, includePath, meshNumber}, run);
  faults = translation.faults;
  // The include is read only when this call wrote one, so a file left by an earlier call is not
  // taken for its result.
  return translation.written ? ReadFile(includePath) : std::string();
}

RunFixture::RunFixture() : observer(dir / "scene.pov") {}

RunOutcome RunFixture::Execute(const std::vector<std::string>& names, const RunSettings& settings,
                               const RunEnvironment* environment) {
  return ConversionRun(environment != nullptr ? *environment : test.environment, settings)
      .Execute(dir.path(), names, observer);
}

std::string BoxStl(std::array<double, 3> lo, std::array<double, 3> hi) {
  // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
  // is hi x, lo y, hi z.
  const auto corner = [&](int i) {
    char text[96];
    std::snprintf(text, sizeof text, "      vertex %e %e %e\r\n", (i & 1) ? hi[0] : lo[0],
                  (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]);
    return std::string(text);
  };
  // Each face lists its corners around its edge, so the diagonal from the first to the third
  // splits it properly: {0, 1, 3, 2} gives the triangles 0 1 3 and 0 3 2.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  std::string stl = "solid box\r\n";
  for (const auto& face : kFaces) {
    for (const auto& triangle :
         {std::array{face[0], face[1], face[2]}, std::array{face[0], face[2], face[3]}}) {
      stl += "  facet normal 0 0 0\r\n    outer loop\r\n";
      for (const int i : triangle) stl += corner(i);
      stl += "    endloop\r\n  endfacet\r\n";
    }
  }
  return stl + "endsolid\r\n";
}

}  // namespace tesslar::testing
