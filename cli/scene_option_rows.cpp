// The options of the scene: the fitted camera, scale and Z-up, the look and the
// materials, and what the include files hold.

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "option_rows.h"
#include "tesslar/option_values.h"
#include "value_texts.h"

namespace tesslar::cli {

namespace {

// Told when the value is missing and, with ", nicht " and the value added, when ViewOf cannot read
// it.
constexpr std::string_view kViewComplaint = "Option --view braucht zwei Winkel wie 30,20";

// The names stand here by hand; the static_assert below the tables stops the build when one of
// kSceneLooks is not among them.
constexpr std::string_view kLookComplaint =
    "Option --look braucht klassisch, studio oder zeichnung";

constexpr std::string_view kAngleComplaint = "--smooth braucht einen Winkel von 0 bis 180 Grad";

// Each apply checks its value before it stores it and returns nullopt to accept it; a UsageError
// carries the complaint instead. The lambdas capture nothing, so the table can be constexpr and
// the static_asserts can read its texts.
constexpr auto kCameraRows = std::to_array<Option>({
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
       // ViewOf answers only for the form, two finite numbers around a comma; the limit on the
       // elevation is this row's to check, with a complaint of its own.
       const std::optional<ViewAngles> view = ViewOf(value);
       if (!view) return UsageError{std::string(kViewComplaint) + ", nicht " + value};
       // The limit holds both ways and includes its ends: with the 89 that the help names,
       // "30,-89" passes and "30,90" is refused. The azimuth has no limit here, so "400,20" is
       // stored as it is.
       if (std::fabs(view->elevation) > kSteepestElevation) {
         const std::string steepest = NumberText(kSteepestElevation);
         return UsageError{"Option --view braucht eine Höhe von -" + steepest + " bis " + steepest +
                           " Grad, nicht " + value};
       }
       request.scene.view = *view;
       // A direction means nothing to a fixed camera, so --view turns the fitting on by itself.
       // That also makes ChecksFixedCamera false for the request.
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
       // WholeNumber wants the whole text to be a number, not an integer: "2.5" is read, "2.5x" is
       // not. It also reads "inf" and "nan", hence the isfinite test; a NaN would slip through the
       // comparisons below, which are all false for it.
       const std::optional<double> factor = WholeNumber<double>(value);
       if (!factor || !std::isfinite(*factor) || *factor <= 0.0) {
         return UsageError{"Option --scale braucht eine positive Zahl, nicht " + value};
       }
       // A second complaint for numbers that are positive but out of range, so that it can name
       // both limits; "0" and "-1" have already been told that the number must be positive. The
       // limits themselves are accepted.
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
});

// The help and the manual page name the steepest elevation as a number.
static_assert(Names(RowNamed(kCameraRows, "--view").help,
                    static_cast<long long>(kSteepestElevation)));

constexpr auto kLookRows = std::to_array<Option>({
    {.longName = "--look",
     .takes = Takes::Value,
     .valueName = "AUSSEHEN",
     .missingValue = kLookComplaint,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // The comparison is exact, upper and lower case included: "studio" is found, "Studio" runs
       // through the loop to the complaint.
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
             "Entwurf, normal (Vorgabe) oder fein, mit Radiosity;\n"
             "zeichnung: weißer Hintergrund, hellgraue Teile, weiches\n"
             "Licht und die Kanten wie mit --edges"},
    {.longName = "--material",
     .takes = Takes::Value,
     .valueName = "[KÖRPER=]NAME",
     .missingValue = "Option --material braucht ein Material wie stahl oder KÖRPER=stahl",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // The last equals sign divides the value, so a solid's name may hold one itself:
       // "a=b=stahl" gives the solid "a=b" the material "stahl". With the first sign the material
       // would be read as "b=stahl".
       const std::size_t equals = value.rfind('=');
       // Without an equals sign the whole value is the material's name, and equals stays npos for
       // the choice further down.
       const std::string name = equals == std::string::npos ? value : value.substr(equals + 1);
       if (name.empty()) {
         return UsageError{"Option --material braucht nach = ein Material, nicht " + value};
       }
       const std::optional<Material> material = MaterialNamed(name);
       if (!material) {
         // The list comes from kMaterialNames, so a material added there shows up in this
         // complaint without a change here; the help text has to be extended by hand.
         std::string known;
         for (const auto& [materialName, ignored] : kMaterialNames) {
           known += (known.empty() ? "" : ", ") + std::string(materialName);
         }
         return UsageError{"Option --material: unbekanntes Material " + name +
                           " (bekannt: " + known + ")"};
       }
       // The material is already known to be valid here, so "=stahl" is told of the missing solid,
       // while "=holz" has been refused for its material above. A repeated option without a solid
       // replaces the material given before.
       if (equals == std::string::npos) {
         request.scene.material = material;
       } else if (equals == 0) {
         return UsageError{"Option --material braucht vor = den Namen eines Körpers, nicht " +
                           value};
       } else {
         // Entries are added in the order of the command line and not compared: "a=stahl" followed
         // by "a=glas" leaves both in the list. Whether the solid exists cannot be told here,
         // before its file is read.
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
});

// These rows fill request.options, which RunSettingsOf hands on as the run's output, while the
// camera and look rows fill request.scene.
constexpr auto kOutputRows = std::to_array<Option>({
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
       // Set before the value is looked at, because --smooth alone is complete: creaseDegrees then
       // keeps what it holds, which is kDefaultCreaseDegrees unless an earlier --smooth changed
       // it. An empty value must not reach CreaseAngle, which would refuse it as no number.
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
});

// The texts spell the limits, the defaults and the names out.
static_assert(Names(kAngleComplaint, static_cast<long long>(kLeastCreaseDegrees)) &&
              Names(kAngleComplaint, static_cast<long long>(kMostCreaseDegrees)) &&
              Names(RowNamed(kOutputRows, "--smooth").help,
                    static_cast<long long>(kDefaultCreaseDegrees)));
// Checked while compiling, in one direction: a look missing from the complaint stops the build,
// but a name left in the text after its look is gone does not.
static_assert(std::ranges::all_of(kSceneLooks, [](const SceneLookName& look) {
  return kLookComplaint.find(look.name) != std::string_view::npos;
}));
// The same for the materials, here against the help of --material; first is the name in each pair
// of kMaterialNames.
static_assert(std::ranges::all_of(kMaterialNames, [](const auto& material) {
  return RowNamed(kLookRows, "--material").help.find(material.first) != std::string_view::npos;
}));

}  // namespace

// The tables are private to this file and reached through these three functions. The spans own
// nothing and stay valid for the whole run, since the arrays are constants of static duration.
std::span<const Option> CameraOptionRows() { return kCameraRows; }
std::span<const Option> LookOptionRows() { return kLookRows; }
std::span<const Option> OutputOptionRows() { return kOutputRows; }

}  // namespace tesslar::cli
