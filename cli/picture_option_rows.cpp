// The options of the pictures after a run: the preview, the render, the turntable, the
// thumbnails, and their size, quality and alpha channel.

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "option_rows.h"
#include "tesslar/option_values.h"
#include "value_texts.h"

namespace tesslar::cli {

namespace {

// A size "WxH" into width and height; its complaints show the default size.
Applied SizeInto(int& width, int& height, std::string_view option, const std::string& value) {
  // "1280x960" splits at index 4 into 1280 and 960. Without an "x", substr(0, npos) takes the
  // whole text as the width and the height becomes 0, so "1280" is refused below as no size.
  const std::size_t x = value.find('x');
  // 0 for a side that is no positive number.
  const int wide = PositiveInt(std::string_view(value).substr(0, x)).value_or(0);
  const int high =
      x == std::string::npos ? 0 : PositiveInt(std::string_view(value).substr(x + 1)).value_or(0);
  const std::string name(option);
  if (wide == 0 || high == 0) {
    return UsageError{"Option " + name + " braucht eine Größe wie " +
                      std::to_string(kDefaultPictureWidth) + "x" +
                      std::to_string(kDefaultPictureHeight) + ", nicht " + value};
  }
  // The limit itself is allowed: with 16384 as the largest side, 16384x100 passes and 16385x100
  // gets this complaint, which names the limit instead of an example size.
  if (wide > kLargestPictureSide || high > kLargestPictureSide) {
    return UsageError{"Option " + name + ": höchstens " + std::to_string(kLargestPictureSide) +
                      " Pixel je Seite, nicht " + value};
  }
  // Both sides are stored together and after all the checks, so a refused value leaves the
  // request's size as it was.
  width = wide;
  height = high;
  return std::nullopt;
}

// Serves twice: as the complaint about a missing value and as the beginning of the one about a
// wrong number. The assertions below tie its two limits to the constants.
constexpr std::string_view kFramesComplaint = "Option --frames braucht eine Zahl von 2 bis 3600";

// The options a picture setting goes with.
constexpr std::array<std::string_view, 4> kPictureOptions = {"--render", "--turntable",
                                                             "--thumbnails", "--sheet"};

// The designated initialisers must keep the order of the fields in Option, and a field left out
// takes its default from there. The array is constexpr so that the assertions below can read its
// texts while compiling. The lambdas capture nothing, which lets them become the plain function
// pointers that apply holds.
constexpr auto kPictureRows = std::to_array<Option>({
    {.longName = "--preview",
     .takes = Takes::Value,
     .valueName = "PNG",
     .missingValue = "Option --preview braucht den Namen der PNG-Datei",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // A path that is not empty is itself the request for the picture: the checks before the run
       // and RenderPictures test for that, and there is no separate flag.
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
       // The preview has a size of its own, apart from request.picture, which --size fills. Both
       // options can therefore be given with different sizes in one run.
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
       // This path is handed over separately from the preview's, so one run can give both: the
       // fitted view there and the scene as written here.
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
       // The ending chooses the format, so any other ending is refused while parsing, before a
       // long render could start.
       const std::string extension = LowerExtension(value);
       if (extension != "gif" && extension != "mp4") {
         return UsageError{
             "Option --turntable braucht eine Datei mit .gif oder .mp4 am Ende, nicht " + value};
       }
       request.turntablePath = value;  // made absolute with the other paths
       // After the test above, what is not "gif" must be "mp4". A third format needs a change in
       // both places.
       request.turntableFormat = extension == "gif" ? AnimationFormat::Gif : AnimationFormat::Mp4;
       return std::nullopt;
     },
     .help = "nach dem Lauf eine Umdrehung der Baugruppe um die\n"
             "Hochachse rendern, Kamera ausgerichtet wie mit --view:\n"
             "DATEI.gif (mit ffmpeg, ohne es mit ImageMagick, convert)\n"
             "oder DATEI.mp4 (H.264, mit ffmpeg); bis zu drei POV-Ray\n"
             "je Prozessorkern"},
    {.longName = "--frames",
     .takes = Takes::Value,
     .valueName = "N",
     .missingValue = kFramesComplaint,
     .numeric = true,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       const std::optional<int> frames = WholeNumber<int>(value);
       // Both limits are allowed: 2 and 3600 pass, 1 and 3601 are refused. A text that is no whole
       // number leaves frames empty and gets the same complaint; the empty test comes first
       // because *frames needs a value.
       if (!frames || *frames < kFewestTurntableFrames || *frames > kMostTurntableFrames) {
         return UsageError{std::string(kFramesComplaint) + ", nicht " + value};
       }
       // The count also sets how long the animation lasts: at 12 frames a second, the default of
       // 36 gives a turn of 3 seconds, and 3600 give one of 5 minutes.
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
       // A directory and not a file, since each converted input gets a picture of its own there.
       // WriteThumbnails creates it after the first successful render, so a run that converts
       // nothing does not leave an empty one behind.
       request.thumbnailDirectory = value;  // made absolute with the other paths
       return std::nullopt;
     },
     .newUsageLine = true,
     .help = "nach dem Lauf je Eingabedatei ein PNG ihres Teils allein\n"
             "mit ausgerichteter Kamera rendern, in VERZ, das angelegt\n"
             "wird, wenn es fehlt (teil.stl gibt VERZ/teil.png)"},
    {.longName = "--sheet",
     .takes = Takes::Value,
     .valueName = "PNG",
     .missingValue = "Option --sheet braucht den Namen der PNG-Datei",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // Shares its size, quality and alpha setting with the other pictures through
       // request.picture, which is why the options for these name --sheet in their onlyWith list.
       request.sheetPath = value;  // made absolute with the other paths
       return std::nullopt;
     },
     .help = "nach dem Lauf ein Blatt mit Vorderansicht, Draufsicht\n"
             "(darunter), Seitenansicht von links (rechts daneben) und\n"
             "Isometrie rendern, ohne Perspektive, in einem Maßstab"},
    {.longName = "--size",
     .takes = Takes::Value,
     .valueName = "BxH",
     .missingValue = "Option --size braucht eine Größe wie 1280x960",
     .numeric = true,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // One size for the render, the turntable, the thumbnails and the sheet alike, because they
       // all read request.picture.
       return SizeInto(request.picture.width, request.picture.height, "--size", value);
     },
     .onlyWith = kPictureOptions,
     .newUsageLine = true,
     .help = "Größe von --render, --turntable, --thumbnails und --sheet\n"
             "in Pixeln, höchstens 16384 je Seite (Vorgabe: 1280x960)"},
    {.longName = "--quality",
     .takes = Takes::Value,
     .valueName = "STUFE",
     .missingValue = "Option --quality braucht entwurf, normal oder hoch",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // The names must match exactly, case included, so "Hoch" is refused. A level added to
       // kQualityNames is accepted here without a change to the loop.
       for (const RenderQualityName& quality : kQualityNames) {
         if (quality.name != value) continue;
         request.picture.quality = quality.quality;
         return std::nullopt;
       }
       // This text spells the names out by itself and is not covered by the assertion below, which
       // looks at missingValue and help; a new level has to be added here by hand.
       return UsageError{"Option --quality braucht entwurf, normal oder hoch, nicht " + value};
     },
     .onlyWith = kPictureOptions,
     .help = "entwurf, normal oder hoch: wie fein POV-Ray die Kanten\n"
             "glättet; die Szene liest sie als Tesslar_Quality 0, 1, 2\n"
             "(Vorgabe: normal)"},
    {.longName = "--transparent",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.picture.transparent; }>,
     .onlyWith = kPictureOptions,
     .help = "PNG und GIF mit Alphakanal: der Hintergrund durchsichtig,\n"
             "im Studio ohne Boden, mit weichem Schatten (die Szene\n"
             "liest Tesslar_Transparent); nicht mit .mp4"},
});

// The texts spell the limits, the defaults and the names out.
static_assert(Names(kFramesComplaint, kFewestTurntableFrames) &&
              Names(kFramesComplaint, kMostTurntableFrames) &&
              Names(RowNamed(kPictureRows, "--frames").help, kFewestTurntableFrames) &&
              Names(RowNamed(kPictureRows, "--frames").help, kMostTurntableFrames) &&
              Names(RowNamed(kPictureRows, "--frames").help, kTurntableFramesPerSecond) &&
              Names(RowNamed(kPictureRows, "--frames").help, kDefaultTurntableFrames));
// Holds the two size rows to the same constants. Names looks for whole numbers: 1280 is found in
// "1280x960" because "x" is no digit, while 128 would not be. If the default width became 1600,
// the build would stop until the help and the missing-value text of both rows said so.
static_assert([] {
  for (const std::string_view option : {"--preview-size", "--size"}) {
    const Option& row = RowNamed(kPictureRows, option);
    if (!Names(row.help, kLargestPictureSide) || !Names(row.help, kDefaultPictureWidth) ||
        !Names(row.help, kDefaultPictureHeight) || !Names(row.missingValue, kDefaultPictureWidth) ||
        !Names(row.missingValue, kDefaultPictureHeight)) {
      return false;
    }
  }
  return true;
}());
// Plain substring search is used here, as the names are words and Names handles numbers. A level
// whose name is absent from either text stops the build.
static_assert(std::ranges::all_of(kQualityNames, [](const RenderQualityName& quality) {
  return RowNamed(kPictureRows, "--quality").missingValue.find(quality.name) !=
             std::string_view::npos &&
         RowNamed(kPictureRows, "--quality").help.find(quality.name) != std::string_view::npos;
}));

}  // namespace

// The span stays valid for the whole program, because kPictureRows has static storage; Options
// copies the rows out of it into the joined table.
std::span<const Option> PictureOptionRows() { return kPictureRows; }

}  // namespace tesslar::cli
