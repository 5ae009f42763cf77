#include "command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

#include "tesslar/conversion_run.h"
#include "tesslar/file_system.h"
#include "tesslar/mod_std.h"
#include "tesslar/native_path.h"

namespace fs = std::filesystem;

namespace tesslar::cli {

namespace {

bool IsSeparator(char c) { return c == '/' || c == kPathSeparator; }

// Absolute, without "." segments and without a separator at the end; ".." is resolved
// by the file system, since a symbolic link before it makes a lexical cut wrong.
// Empty with problem set when a directory on the way cannot be looked at.
std::string AbsolutePath(const fs::path& path, std::string& problem) {
  std::error_code error;
  const fs::path absolute = NormalAbsolutePath(path, error);
  if (error) {
    problem = UnreachableText(path, SystemReason(error));
    return {};
  }
  std::string text = PathText(absolute);
  // A root ("/", "C:\\") keeps its separator.
  while (text.size() > 1 && IsSeparator(text.back()) && text[text.size() - 2] != ':') {
    text.pop_back();
  }
  return text;
}

// What applying an option gives: nothing when the parse goes on, or the command it ends
// with (a usage error when its value is refused, the help, the version).
using Applied = std::optional<Command>;

// How an option takes its value.
enum class Takes {
  Nothing,        // "--z-up"
  Value,          // "-o SZENE", "-oSZENE", "--output SZENE", "--output=SZENE"
  OptionalValue,  // "--smooth" or "--smooth=40"; apply gets an empty text without it
  Answer,         // "--help": answered at once, only as a word of its own; not in the usage
};

// The options as a table: a new option is one more row, which gives its parse, its
// place in the usage line and its lines of the help.
struct Option {
  std::string_view shortName = {};  // "-q", or empty
  std::string_view longName = {};   // "--files-from"
  Takes takes = Takes::Nothing;
  std::string_view valueName = {};     // the value as the usage and the help name it: "LISTE"
  std::string_view missingValue = {};  // the complaint when the value is missing or empty
  // The value is a number: a next word like "-1" is a value the option refuses as it
  // refuses any other wrong number, not a forgotten value before an option.
  bool numeric = false;
  Applied (*apply)(RunRequest& request, const std::string& value) = nullptr;
  // The option is refused unless one of these is given too.
  std::array<std::string_view, 3> onlyWith = {};
  // The usage line shows the option inside the brackets of this one.
  std::string_view within = {};
  bool newUsageLine = false;  // the usage line breaks before the option
  // Its help, lines parted by "\n": the first beside its names, the others below it.
  std::string_view help = {};
};

// An option without a value that turns on the setting setting(request) names.
template <bool& (*setting)(RunRequest&)>
Applied TurnOn(RunRequest& request, const std::string&) {
  setting(request) = true;
  return std::nullopt;
}

// The number the whole text is, or nothing.
template <class Number>
std::optional<Number> WholeNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int> PositiveInt(std::string_view text) {
  const std::optional<int> value = WholeNumber<int>(text);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

// The angle of --smooth=ANGLE in degrees, within the crease angle's range, or nothing.
std::optional<double> CreaseAngle(std::string_view text) {
  const std::optional<double> degrees = WholeNumber<double>(text);
  if (!degrees || !(*degrees >= kLeastCreaseDegrees) || *degrees > kMostCreaseDegrees) {
    return std::nullopt;
  }
  return degrees;
}

// The shortest text of a number, an exponent without its plus: "89", "1e-269", "1e269".
std::string NumberText(double value) {
  char text[32];
  std::string number(text, std::to_chars(text, text + sizeof text, value).ptr);
  if (const std::size_t plus = number.find("e+"); plus != std::string::npos) {
    number.erase(plus + 1, 1);
  }
  return number;
}

// The two angles of --view in degrees, "AZIMUTH,ELEVATION", both finite; the elevation
// is not checked here.
std::optional<ViewAngles> ViewOf(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<double> azimuth = WholeNumber<double>(text.substr(0, comma));
  const std::optional<double> elevation = WholeNumber<double>(text.substr(comma + 1));
  if (!azimuth || !elevation || !std::isfinite(*azimuth) || !std::isfinite(*elevation)) {
    return std::nullopt;
  }
  return ViewAngles{*azimuth, *elevation};
}

constexpr std::string_view kViewComplaint = "Option --view braucht zwei Winkel wie 30,20";
// The help of --view and the manual page name the bound as a number.
static_assert(kSteepestElevation == 89.0);

constexpr std::string_view kLookComplaint = "Option --look braucht klassisch oder studio";

constexpr std::string_view kAngleComplaint = "--smooth braucht einen Winkel von 0 bis 180 Grad";

// A size "WxH" into width and height; its complaints show the default size.
Applied SizeInto(int& width, int& height, std::string_view option, const std::string& value) {
  const std::size_t x = value.find('x');
  const auto wide = PositiveInt(std::string_view(value).substr(0, x));
  const auto high =
      x == std::string::npos ? std::nullopt : PositiveInt(std::string_view(value).substr(x + 1));
  const std::string name(option);
  if (!wide || !high) {
    return UsageError{"Option " + name + " braucht eine Größe wie " +
                      std::to_string(kDefaultPictureWidth) + "x" +
                      std::to_string(kDefaultPictureHeight) + ", nicht " + value};
  }
  if (*wide > kLargestPictureSide || *high > kLargestPictureSide) {
    return UsageError{"Option " + name + ": höchstens " + std::to_string(kLargestPictureSide) +
                      " Pixel je Seite, nicht " + value};
  }
  width = *wide;
  height = *high;
  return std::nullopt;
}

constexpr std::string_view kFramesComplaint = "Option --frames braucht eine Zahl von 2 bis 3600";
static_assert(kFewestTurntableFrames == 2 && kMostTurntableFrames == 3600);

// The options a picture setting goes with.
constexpr std::array<std::string_view, 3> kPictureOptions = {"--render", "--turntable",
                                                             "--thumbnails"};

// The file name's extension in lower case: "GIF" is "gif".
std::string LowerExtension(std::string_view path) {
  const std::string_view name = FileNameOfPath(path);
  if (name.find('.') == std::string_view::npos) return {};
  std::string extension(ExtensionOfPath(name));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

constexpr auto kOptions = std::to_array<Option>({
    {.shortName = "-o",
     .longName = "--output",
     .takes = Takes::Value,
     .valueName = "SZENE",
     .missingValue = "Option -o braucht den Namen der Szenendatei",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       request.scenePath = value;
       return std::nullopt;
     },
     .help = "Szenendatei; ohne .pov am Ende wird .pov angehängt; ein\n"
             "Verzeichnis erhält tesslar_main.pov\n"
             "(Vorgabe: tesslar_main.pov im Verzeichnis der Dateien);\n"
             "auch -oSZENE und --output=SZENE"},
    {.shortName = "-q",
     .longName = "--quiet",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.quiet; }>,
     .help = "keine Fortschrittsanzeige und keine Zeile, die den Lauf\n"
             "zusammenfasst; Warnungen und Fehler bleiben"},
    {.longName = "--files-from",
     .takes = Takes::Value,
     .valueName = "LISTE",
     .missingValue = "Option --files-from braucht eine Datei mit Dateinamen (- für die Eingabe)",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       request.filesFrom.push_back(value);
       return std::nullopt;
     },
     .help = "weitere Dateinamen aus LISTE, einer je Zeile (- liest\n"
             "die Standardeingabe)"},
    {.longName = "--fit-camera",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.scene.fitCamera; }>,
     .help = "Kamera und Licht auf die Baugruppe ausrichten und ihre\n"
             "Ausdehnung als Tesslar_Min, Tesslar_Max, Tesslar_Center\n"
             "in die Szene schreiben"},
    {.longName = "--view",
     .takes = Takes::Value,
     .valueName = "AZIMUT,HÖHE",
     .missingValue = kViewComplaint,
     .numeric = true,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       const std::optional<ViewAngles> view = ViewOf(value);
       if (!view) return UsageError{std::string(kViewComplaint) + ", nicht " + value};
       if (std::fabs(view->elevation) > kSteepestElevation) {
         const std::string steepest = NumberText(kSteepestElevation);
         return UsageError{"Option --view braucht eine Höhe von -" + steepest + " bis " + steepest +
                           " Grad, nicht " + value};
       }
       request.scene.view = *view;
       request.scene.fitCamera = true;
       return std::nullopt;
     },
     .newUsageLine = true,
     .help = "Kamera und Licht wie mit --fit-camera, aber aus dieser\n"
             "Richtung in Grad: AZIMUT 0 von vorn, 90 von rechts;\n"
             "HÖHE von -89 bis 89, positiv von oben; vorn ist +z\n"
             "(mit --z-up -y); --fit-camera allein blickt aus 45,30"},
    {.longName = "--scale",
     .takes = Takes::Value,
     .valueName = "FAKTOR",
     .missingValue = "Option --scale braucht einen Faktor",
     .numeric = true,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       const std::optional<double> factor = WholeNumber<double>(value);
       if (!factor || !std::isfinite(*factor) || *factor <= 0.0) {
         return UsageError{"Option --scale braucht eine positive Zahl, nicht " + value};
       }
       if (*factor < kLeastScale || *factor > kMostScale) {
         return UsageError{"Option --scale braucht einen Faktor von " + NumberText(kLeastScale) +
                           " bis " + NumberText(kMostScale) + ", nicht " + value};
       }
       request.scene.scale = *factor;
       return std::nullopt;
     },
     .help = "die Baugruppe skalieren (in Metern exportiert: 1000)"},
    {.longName = "--z-up",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.scene.zUp; }>,
     .help = "die Baugruppe von Z oben auf Y oben drehen (rotate -90*x)"},
    {.longName = "--preview",
     .takes = Takes::Value,
     .valueName = "PNG",
     .missingValue = "Option --preview braucht den Namen der PNG-Datei",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       request.previewPath = value;  // made absolute with the other paths
       return std::nullopt;
     },
     .newUsageLine = true,
     .help = "nach dem Lauf eine Vorschau mit ausgerichteter Kamera\n"
             "(aus der Richtung von --view) mit POV-Ray (povray) als\n"
             "PNG-Datei rendern"},
    {.longName = "--preview-size",
     .takes = Takes::Value,
     .valueName = "BxH",
     .missingValue = "Option --preview-size braucht eine Größe wie 1280x960",
     .numeric = true,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       return SizeInto(request.previewWidth, request.previewHeight, "--preview-size", value);
     },
     .within = "--preview",
     .help = "Größe der Vorschau in Pixeln, höchstens 16384 je Seite\n"
             "(Vorgabe: 1280x960)"},
    {.longName = "--render",
     .takes = Takes::Value,
     .valueName = "PNG",
     .missingValue = "Option --render braucht den Namen der PNG-Datei",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       request.renderPath = value;  // made absolute with the other paths
       return std::nullopt;
     },
     .newUsageLine = true,
     .help = "nach dem Lauf die Szene, wie sie geschrieben ist, mit\n"
             "POV-Ray als PNG-Datei rendern"},
    {.longName = "--turntable",
     .takes = Takes::Value,
     .valueName = "DATEI",
     .missingValue = "Option --turntable braucht den Namen einer GIF- oder MP4-Datei",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       const std::string extension = LowerExtension(value);
       if (extension != "gif" && extension != "mp4") {
         return UsageError{
             "Option --turntable braucht eine Datei mit .gif oder .mp4 am Ende, nicht " + value};
       }
       request.turntablePath = value;  // made absolute with the other paths
       request.turntableFormat = extension == "gif" ? AnimationFormat::Gif : AnimationFormat::Mp4;
       return std::nullopt;
     },
     .help = "nach dem Lauf eine Umdrehung der Baugruppe um die\n"
             "Hochachse rendern, Kamera ausgerichtet wie mit --view:\n"
             "DATEI.gif (mit ImageMagick, convert) oder DATEI.mp4\n"
             "(H.264, mit ffmpeg); ein POV-Ray je Prozessorkern"},
    {.longName = "--frames",
     .takes = Takes::Value,
     .valueName = "N",
     .missingValue = kFramesComplaint,
     .numeric = true,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       const std::optional<int> frames = WholeNumber<int>(value);
       if (!frames || *frames < kFewestTurntableFrames || *frames > kMostTurntableFrames) {
         return UsageError{std::string(kFramesComplaint) + ", nicht " + value};
       }
       request.turntableFrames = *frames;
       return std::nullopt;
     },
     .onlyWith = {"--turntable"},
     .within = "--turntable",
     .help = "Bilder der Umdrehung, 2 bis 3600, 12 je Sekunde\n"
             "(Vorgabe: 36)"},
    {.longName = "--thumbnails",
     .takes = Takes::Value,
     .valueName = "VERZ",
     .missingValue = "Option --thumbnails braucht ein Verzeichnis",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       request.thumbnailDirectory = value;  // made absolute with the other paths
       return std::nullopt;
     },
     .newUsageLine = true,
     .help = "nach dem Lauf je Eingabedatei ein PNG ihres Teils allein\n"
             "mit ausgerichteter Kamera rendern, in VERZ, das angelegt\n"
             "wird, wenn es fehlt (teil.stl gibt VERZ/teil.png)"},
    {.longName = "--size",
     .takes = Takes::Value,
     .valueName = "BxH",
     .missingValue = "Option --size braucht eine Größe wie 1280x960",
     .numeric = true,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       return SizeInto(request.picture.width, request.picture.height, "--size", value);
     },
     .onlyWith = kPictureOptions,
     .newUsageLine = true,
     .help = "Größe von --render, --turntable und --thumbnails in\n"
             "Pixeln, höchstens 16384 je Seite (Vorgabe: 1280x960)"},
    {.longName = "--quality",
     .takes = Takes::Value,
     .valueName = "STUFE",
     .missingValue = "Option --quality braucht entwurf, normal oder hoch",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       for (const RenderQualityName& quality : kQualityNames) {
         if (quality.name != value) continue;
         request.picture.quality = quality.quality;
         return std::nullopt;
       }
       return UsageError{"Option --quality braucht entwurf, normal oder hoch, nicht " + value};
     },
     .onlyWith = kPictureOptions,
     .help = "entwurf, normal oder hoch: wie fein POV-Ray die Kanten\n"
             "glättet; die Szene liest sie als Tesslar_Quality 0, 1, 2\n"
             "(Vorgabe: normal)"},
    {.longName = "--transparent",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.picture.transparent; }>,
     .onlyWith = kPictureOptions,
     .help = "PNG und GIF mit Alphakanal, durchsichtig, wo die Szene\n"
             "nichts zeigt oder einen durchlässigen Hintergrund\n"
             "(background mit rgbt <…, 1>; sie liest\n"
             "Tesslar_Transparent); nicht mit .mp4"},
    {.longName = "--look",
     .takes = Takes::Value,
     .valueName = "AUSSEHEN",
     .missingValue = kLookComplaint,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       for (const SceneLookName& look : kSceneLooks) {
         if (look.name != value) continue;
         request.scene.look = look.look;
         return std::nullopt;
       }
       return UsageError{std::string(kLookComplaint) + ", nicht " + value};
     },
     .newUsageLine = true,
     .help = "klassisch (Vorgabe): Licht und Himmel wie ohne die Option;\n"
             "studio: weiches Licht, heller Hintergrund und ein Boden,\n"
             "der den Schatten fängt, mit der Kamera von --fit-camera;\n"
             "povray Declare=Tesslar_Quality=0, 1 oder 2 rendert sie als\n"
             "Entwurf, normal (Vorgabe) oder fein, mit Radiosity"},
    {.longName = "--material",
     .takes = Takes::Value,
     .valueName = "[KÖRPER=]NAME",
     .missingValue = "Option --material braucht ein Material wie stahl oder KÖRPER=stahl",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       const std::size_t equals = value.rfind('=');
       const std::string name = equals == std::string::npos ? value : value.substr(equals + 1);
       if (name.empty()) {
         return UsageError{"Option --material braucht nach = ein Material, nicht " + value};
       }
       const std::optional<Material> material = MaterialNamed(name);
       if (!material) {
         std::string known;
         for (const auto& [materialName, ignored] : kMaterialNames) {
           known += (known.empty() ? "" : ", ") + std::string(materialName);
         }
         return UsageError{"Option --material: unbekanntes Material " + name +
                           " (bekannt: " + known + ")"};
       }
       if (equals == std::string::npos) {
         request.scene.material = material;
       } else if (equals == 0) {
         return UsageError{"Option --material braucht vor = den Namen eines Körpers, nicht " +
                           value};
       } else {
         request.scene.solidMaterials.push_back({value.substr(0, equals), *material});
       }
       return std::nullopt;
     },
     .help = "allen Körpern oder nur KÖRPER ein Material geben:\n"
             "stahl, aluminium, chrom, messing, kunststoff (in der\n"
             "Farbe des Körpers), gummi oder glas; KÖRPER ist der Name\n"
             "hinter solid in der STL-Datei (ohne ihn der Dateiname\n"
             "ohne Endung) oder SW_Mesh_n; mehrfach möglich, mit der\n"
             "Kamera von --fit-camera; die Materialien stehen in\n"
             "tesslar_materials.inc neben der Szene, die bleibt, wenn\n"
             "es sie schon gibt"},
    {.longName = "--mesh2",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.options.mesh2; }>,
     .newUsageLine = true,
     .help = "jeden Körper als mesh2 schreiben: jeder Eckpunkt einmal,\n"
             "die Dreiecke als Indizes; kleiner und von POV-Ray\n"
             "schneller gelesen"},
    {.longName = "--smooth",
     .takes = Takes::OptionalValue,
     .valueName = "WINKEL",
     .missingValue = kAngleComplaint,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       request.options.smooth = true;
       if (value.empty()) return std::nullopt;
       const std::optional<double> degrees = CreaseAngle(value);
       if (!degrees) return UsageError{std::string(kAngleComplaint) + ", nicht " + value};
       request.options.creaseDegrees = *degrees;
       return std::nullopt;
     },
     .onlyWith = {"--mesh2"},
     .within = "--mesh2",
     .help = "mit --mesh2: Normalen an den Eckpunkten, gemittelt über\n"
             "die Dreiecke, deren Normalen um weniger als WINKEL Grad\n"
             "abweichen (Vorgabe 30): Rundungen glatt, Kanten scharf"},
    {.longName = "--colors",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.options.colors; }>,
     .help = "jeder Körper in einer eigenen Farbe; mit --mesh2\n"
             "behalten binäre STL-Dateien ihre Facettenfarben"},
    {.longName = "--names",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.options.names; }>,
     .help = "neben SW_Mesh_n einen Namen aus dem Namen des Körpers\n"
             "deklarieren, etwa #declare Halter_links = SW_Mesh_1;"},
    {.longName = "--watch",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.watch; }>,
     .newUsageLine = true,
     .help = "nach dem Lauf die Dateien beobachten und den Lauf mit\n"
             "denselben Optionen wiederholen, sobald eine neu\n"
             "gespeichert, ersetzt oder wieder angelegt ist; eine\n"
             "Zeile je Lauf; Strg+C beendet"},
    {.shortName = "-h",
     .longName = "--help",
     .takes = Takes::Answer,
     .apply = [](RunRequest&, const std::string&) -> Applied { return HelpRequest{}; },
     .help = "diese Hilfe zeigen und beenden"},
    {.longName = "--version",
     .takes = Takes::Answer,
     .apply = [](RunRequest&, const std::string&) -> Applied { return VersionRequest{}; },
     .help = "Version zeigen und beenden"},
});

// "-1", "-.5": no option starts so.
bool LooksNegative(std::string_view word) {
  return word.size() > 1 && word[0] == '-' &&
         (std::isdigit(static_cast<unsigned char>(word[1])) != 0 || word[1] == '.');
}

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (name == option.shortName || name == option.longName) return &option;
  }
  return nullptr;
}

constexpr std::string_view kUsageStart = "Aufruf: tesslar-convert";
constexpr std::size_t kHelpColumn = 23;  // where the help of each option starts

// Appends the value after the option's name: " SZENE", "[=WINKEL]".
void AppendValue(std::string& text, const Option& option) {
  if (option.takes == Takes::Value) {
    text += ' ';
    text += option.valueName;
  } else if (option.takes == Takes::OptionalValue) {
    text += "[=";
    text += option.valueName;
    text += ']';
  }
}

// The option in the usage line, in brackets around the options shown within it:
// "[--preview PNG [--preview-size BxH]]".
std::string Bracketed(const Option& option) {
  std::string text = "[";
  text += option.shortName.empty() ? option.longName : option.shortName;
  AppendValue(text, option);
  for (const Option& inner : kOptions) {
    if (inner.within == option.longName) {
      text += ' ';
      text += Bracketed(inner);
    }
  }
  text += ']';
  return text;
}

// The lines of the help that list the options, one entry each.
std::string OptionHelp() {
  std::string text;
  for (const Option& option : kOptions) {
    std::string entry = "  ";
    if (!option.shortName.empty()) {
      entry += option.shortName;
      entry += ", ";
    }
    entry += option.longName;
    AppendValue(entry, option);
    // Columns are characters: the bytes that continue a UTF-8 character take none.
    const auto columns =
        static_cast<std::size_t>(std::count_if(entry.begin(), entry.end(), [](char c) {
          return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    entry.append(columns + 2 > kHelpColumn ? 2 : kHelpColumn - columns, ' ');
    for (const char c : option.help) {
      entry += c;
      if (c == '\n') entry.append(kHelpColumn, ' ');
    }
    text += entry;
    text += '\n';
  }
  return text;
}

// The scene path as the run gets it: a directory (named so, or existing) takes the
// proposed name inside it instead of becoming the hidden name ".pov".
std::string ScenePath(const std::string& given, std::string& problem) {
  const fs::path native = NativePath(given);
  const bool namesDirectory =
      IsSeparator(given.back()) || native.filename() == "." || native.filename() == "..";
  std::error_code error;
  const std::string path = AbsolutePath(native, problem);
  if (path.empty()) return {};
  if (namesDirectory || fs::is_directory(NativePath(path), error)) {
    return JoinPath(path, kSceneNameText);
  }
  return path;
}

// A picture asked for: what the refusals call it, and its absolute path.
struct Picture {
  std::string_view what;  // "die Vorschau"
  std::string path;
  std::string_view option;  // the option that asks for it
};

// The pictures that the request asks for, in the order they are checked.
std::vector<Picture> PicturesOf(const RunRequest& request) {
  std::vector<Picture> pictures;
  if (!request.previewPath.empty()) {
    pictures.push_back({"die Vorschau", request.previewPath, "--preview"});
  }
  if (!request.renderPath.empty()) pictures.push_back({"das Bild", request.renderPath, "--render"});
  if (!request.turntablePath.empty()) {
    pictures.push_back({"die Drehanimation", request.turntablePath, "--turntable"});
  }
  if (!request.thumbnailDirectory.empty()) {
    for (const std::string& name : request.names) {
      pictures.push_back({"das Miniaturbild",
                          JoinPath(request.thumbnailDirectory, ThumbnailName(name)),
                          "--thumbnails"});
    }
  }
  return pictures;
}

// Why a picture would overwrite a file of the run or one of another option's pictures,
// or empty. A file counts as the picture's when it is the same file (under whatever
// name or link), or when it is to be written under the picture's name in the picture's
// directory.
std::string PictureOverwrites(const RunRequest& request) {
  const FileSystem& disk = DiskFileSystem::Instance();
  struct Target {
    std::string_view what;
    std::string path;
    FileFacts directory;
    std::string_view option;  // of a picture; empty for a file of the run
    std::string key = PathKey(FileNameOfPath(path));
  };
  const auto directoryFacts = [&](const std::string& path) {
    return disk.Inspect(PathText(NativePath(path).parent_path()));
  };
  std::vector<Target> targets;
  std::string scene =
      request.scenePath.empty() ? JoinPath(request.directory, kSceneNameText) : request.scenePath;
  if (ExtensionOfPath(scene) != "pov") scene += ".pov";
  targets.push_back({"die Szenendatei", scene, directoryFacts(scene), {}});
  const FileFacts runDirectory = disk.Inspect(request.directory);
  const std::vector<IncludeName> includes = IncludeNamesOf(request.names);
  for (std::size_t i = 0; i < request.names.size(); ++i) {
    targets.push_back(
        {"die Eingabedatei", JoinPath(request.directory, request.names[i]), runDirectory, {}});
    targets.push_back(
        {"die Include-Datei", JoinPath(request.directory, includes[i].name), runDirectory, {}});
  }
  const std::size_t runFiles = targets.size();

  // What a file is, looked at once and only when some picture exists already.
  std::vector<std::optional<FileFacts>> files(runFiles);
  const auto factsOf = [&](std::size_t target) -> const FileFacts& {
    if (!files[target]) files[target] = disk.Inspect(targets[target].path);
    return *files[target];
  };
  std::string lastParent;
  FileFacts parentFacts;
  for (const Picture& picture : PicturesOf(request)) {
    const FileFacts pictureFile = disk.Inspect(picture.path);
    const std::string parent = PathText(NativePath(picture.path).parent_path());
    if (parent != lastParent) {
      lastParent = parent;
      parentFacts = disk.Inspect(parent);
    }
    const std::string key = PathKey(FileNameOfPath(picture.path));
    for (std::size_t t = 0; t < targets.size(); ++t) {
      const Target& target = targets[t];
      if (!target.option.empty() && target.option == picture.option) continue;
      const bool sameName = target.key == key && target.directory.SameFileAs(parentFacts);
      const bool sameFile =
          pictureFile.Exists() &&
          (t < runFiles ? factsOf(t) : disk.Inspect(target.path)).SameFileAs(pictureFile);
      if (sameName || sameFile) {
        return std::string(picture.what) + " " + picture.path + " würde " +
               std::string(target.what) + " " + target.path + " überschreiben";
      }
    }
    // The thumbnails come last: no picture after them is to be checked against them.
    if (picture.option != "--thumbnails") {
      targets.push_back({picture.what, picture.path, parentFacts, picture.option});
    }
  }
  return {};
}

// The absolute path of a picture option's file in path: a name, no directory; kind
// says what it must be ("einer PNG-Datei").
std::optional<UsageError> ResolvePictureFile(std::string& path, std::string_view option,
                                             std::string_view kind) {
  const std::string given = path;
  const fs::path native = NativePath(given);
  const std::string start =
      "Option " + std::string(option) + " braucht den Namen " + std::string(kind);
  if (IsSeparator(given.back()) || native.filename() == "." || native.filename() == "..") {
    return UsageError{start + ", nicht " + given};
  }
  std::string problem;
  path = AbsolutePath(native, problem);
  if (!problem.empty()) return UsageError{problem};
  std::error_code error;
  if (fs::is_directory(NativePath(path), error)) {
    return UsageError{start + ", " + path + " ist ein Verzeichnis"};
  }
  return std::nullopt;
}

}  // namespace

std::string UnreachableText(const fs::path& path, const std::string& reason) {
  if (path.empty()) return "Das Arbeitsverzeichnis ist nicht erreichbar: " + reason;
  return "Pfad " + PathText(path) + " ist nicht erreichbar: " + reason;
}

std::string UsageLine() {
  std::string text(kUsageStart);
  for (const Option& option : kOptions) {
    if (option.takes == Takes::Answer || !option.within.empty()) continue;
    text += option.newUsageLine ? "\n" + std::string(kUsageStart.size(), ' ') : " ";
    text += Bracketed(option);
  }
  return text + " DATEI...";
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const Option& option : kOptions) {
    if (!option.shortName.empty()) names.emplace_back(option.shortName);
    names.emplace_back(option.longName);
  }
  return names;
}

std::string HelpText() {
  return UsageLine() +
         "\n"
         "Wandelt ASCII- oder binäre STL-Dateien eines Verzeichnisses in POV-Ray-Include-\n"
         "Dateien (gleicher Name mit .inc, neben jeder STL-Datei; Umlaute und andere\n"
         "Nicht-ASCII-Zeichen umschrieben) und eine Szenendatei um.\n"
         "Ein Lauf, der scheitert, ändert keine Datei.\n"
         "\n" +
         OptionHelp() +
         "\n"
         "Wurde keine Datei umgewandelt, bleibt die Szenendatei unverändert.\n"
         "Rückgabewert: 0, wenn alle Dateien konvertiert wurden; 1, wenn eine Datei\n"
         "fehlte, übersprungen wurde, nicht geöffnet werden konnte oder fehlerhaft war\n"
         "(ihre lesbaren Facetten sind umgewandelt, der Rest ist ausgelassen und\n"
         "gemeldet); 2 bei einem Aufruffehler, wenn eine Datei im Lauf nicht gelesen\n"
         "oder geschrieben werden konnte (dann wurde keine Datei geändert) oder wenn\n"
         "die Vorschau oder ein anderes Bild misslang (die umgewandelten Dateien bleiben).\n"
         "Mit --watch läuft es, bis Strg+C oder ein Signal es beendet, und endet mit 2,\n"
         "wenn die Dateien nicht beobachtet werden können.\n";
}

#ifdef PATH_MAX
const std::size_t kLongestListedName = PATH_MAX - 1;
#else
const std::size_t kLongestListedName = 4095;
#endif

namespace {

std::string TooLong(const std::string& list, long long lineNumber) {
  return list + ", Zeile " + std::to_string(lineNumber) + ": der Name ist länger als " +
         std::to_string(kLongestListedName) + " Zeichen";
}

}  // namespace

std::optional<std::vector<std::string>> ReadNameList(const std::string& source) {
  std::ifstream file;
  if (source != "-") {
    file.open(NativePath(source), std::ios::binary);
    if (!file) return std::nullopt;
  }
  std::istream& in = source == "-" ? std::cin : file;
  std::streambuf& buffer = *in.rdbuf();
  const std::string list = "Liste " + source;
  std::vector<std::string> names;
  std::string line;
  long long lineNumber = 1;
  bool nul = false;
  // Read by hand: a line without an end (/dev/zero) stops at the longest name instead
  // of filling the memory. A read error (a directory) throws from the buffer itself.
  for (;;) {
    int c = 0;
    try {
      c = buffer.sbumpc();
    } catch (const std::ios_base::failure&) {
      return std::nullopt;
    }
    if (c == std::char_traits<char>::eof() || c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kLongestListedName) throw NameListError(TooLong(list, lineNumber));
      if (!line.empty()) {
        if (nul) {
          throw NameListError(list + ", Zeile " + std::to_string(lineNumber) +
                              ": der Name enthält ein Nullzeichen, ein Steuerzeichen, das "
                              "kein Dateiname enthalten kann");
        }
        if (names.size() == kMostListedNames) {
          throw NameListError(list + " nennt mehr als " + std::to_string(kMostListedNames) +
                              " Dateien (Zeile " + std::to_string(lineNumber) + ")");
        }
        names.push_back(std::move(line));
      }
      if (c == std::char_traits<char>::eof()) break;
      line.clear();
      nul = false;
      ++lineNumber;
      continue;
    }
    // One more than the longest name leaves room for the CR before the line's end.
    if (line.size() > kLongestListedName) throw NameListError(TooLong(list, lineNumber));
    if (c == 0) nul = true;
    line += static_cast<char>(c);
  }
  return names;
}

Command ParseCommandLine(const std::vector<std::string>& arguments,
                         const NameListReader& readList) {
  // Relative names need the working directory, which may have been removed.
  std::error_code noCwd;
  const fs::path cwd = fs::current_path(noCwd);
  if (noCwd || cwd.empty()) {
    return UsageError{UnreachableText({}, SystemReason(noCwd))};
  }

  RunRequest request;
  std::vector<std::string> files;
  std::vector<const Option*> given;  // the options given, in their order
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (const Option* answer = FindOption(argument);
        answer != nullptr && answer->takes == Takes::Answer) {
      if (auto ending = answer->apply(request, {})) return *ending;
      continue;
    }

    // "--name=value" for long options, "-xvalue" for a short one with a value.
    std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
    std::size_t valueAt = equals == std::string::npos ? equals : equals + 1;
    if (argument.rfind("--", 0) != 0 && argument.size() > 2) {
      const Option* shortOption = FindOption(std::string_view(argument).substr(0, 2));
      if (shortOption != nullptr &&
          (shortOption->takes == Takes::Value || shortOption->takes == Takes::OptionalValue)) {
        equals = valueAt = 2;
      }
    }
    const std::string name = argument.substr(0, equals);
    const Option* option = FindOption(name);
    if (option == nullptr || option->takes == Takes::Answer) {
      return UsageError{"unbekannte Option " + name};
    }
    std::string value;
    if (option->takes == Takes::OptionalValue) {
      if (equals != std::string::npos) {
        value = argument.substr(valueAt);
        if (value.empty()) return UsageError{std::string(option->missingValue)};
      }
    } else if (option->takes == Takes::Value) {
      if (equals != std::string::npos) {
        value = argument.substr(valueAt);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      }
      // A value that looks like an option is a forgotten value: "-o -q".
      const bool looksLikeOption =
          value.size() > 1 && value[0] == '-' && !(option->numeric && LooksNegative(value));
      if (value.empty() || (equals == std::string::npos && looksLikeOption)) {
        return UsageError{std::string(option->missingValue)};
      }
    } else if (equals != std::string::npos) {
      return UsageError{"Option " + name + " hat keinen Wert"};
    }
    if (auto ending = option->apply(request, value)) return *ending;
    given.push_back(option);
  }

  for (const std::string& source : request.filesFrom) {
    std::optional<std::vector<std::string>> listed;
    try {
      listed = readList(source);
    } catch (const NameListError& error) {
      return UsageError{error.what()};
    }
    if (!listed) return UsageError{"Liste " + source + " kann nicht gelesen werden"};
    files.insert(files.end(), listed->begin(), listed->end());
  }
  for (const Option* option : given) {
    if (option->onlyWith.front().empty()) continue;
    std::string others;
    bool accompanied = false;
    for (std::size_t k = 0; k < option->onlyWith.size() && !option->onlyWith[k].empty(); ++k) {
      accompanied = accompanied || std::find_if(given.begin(), given.end(), [&](const Option* o) {
                                     return o->longName == option->onlyWith[k];
                                   }) != given.end();
      const bool last = k + 1 == option->onlyWith.size() || option->onlyWith[k + 1].empty();
      others += k == 0 ? "" : last ? " oder " : ", ";
      others += option->onlyWith[k];
    }
    if (!accompanied) {
      return UsageError{std::string(option->longName) + " geht nur zusammen mit " + others};
    }
  }
  if (request.picture.transparent && !request.turntablePath.empty() &&
      request.turntableFormat == AnimationFormat::Mp4) {
    return UsageError{"--transparent geht nicht mit einem MP4-Video: H.264 hat keinen Alphakanal"};
  }
  if (request.scene.OwnLook()) request.scene.fitCamera = true;
  if (files.empty()) return UsageError{"keine STL-Datei angegeben"};

  std::string problem;
  if (!request.scenePath.empty()) {
    request.scenePath = ScenePath(request.scenePath, problem);
    if (!problem.empty()) return UsageError{problem};
  }
  for (const auto& [path, option, kind] :
       {std::tuple{&request.previewPath, "--preview", "einer PNG-Datei"},
        std::tuple{&request.renderPath, "--render", "einer PNG-Datei"},
        std::tuple{&request.turntablePath, "--turntable", "einer GIF- oder MP4-Datei"}}) {
    if (path->empty()) continue;
    if (auto refused = ResolvePictureFile(*path, option, kind)) return *refused;
  }
  if (!request.thumbnailDirectory.empty()) {
    request.thumbnailDirectory = AbsolutePath(NativePath(request.thumbnailDirectory), problem);
    if (!problem.empty()) return UsageError{problem};
    std::error_code error;
    const fs::file_status status = fs::status(NativePath(request.thumbnailDirectory), error);
    if (fs::exists(status) && !fs::is_directory(status)) {
      return UsageError{"Option --thumbnails braucht ein Verzeichnis, " +
                        request.thumbnailDirectory + " ist keines"};
    }
  }
  std::string cwdDirectory;
  for (const std::string& file : files) {
    const fs::path path = NativePath(file);
    if (!path.has_filename() || path.filename() == "." || path.filename() == "..") {
      return UsageError{file + " ist kein Dateiname"};
    }
    // A plain relative name lies below the working directory, asked for once above; a
    // bare file name lies in it.
    const bool bare = !path.has_parent_path();
    if (bare && cwdDirectory.empty()) cwdDirectory = AbsolutePath(cwd, problem);
    const fs::path full =
        path.has_root_name() || path.has_root_directory() ? fs::absolute(path) : cwd / path;
    const std::string directory = bare ? cwdDirectory : AbsolutePath(full.parent_path(), problem);
    if (!problem.empty()) return UsageError{problem};
    if (request.names.empty()) {
      request.directory = directory;
    } else if (directory != request.directory) {
      // The same directory reached through a link is still one directory.
      std::error_code error;
      if (!fs::equivalent(NativePath(directory), NativePath(request.directory), error) || error) {
        return UsageError{"die Dateien liegen in verschiedenen Verzeichnissen"};
      }
    }
    request.names.push_back(PathText(path.filename()));
  }
  if (std::string overwrite = PictureOverwrites(request); !overwrite.empty()) {
    return UsageError{std::move(overwrite)};
  }
  return request;
}

}  // namespace tesslar::cli
