// The options of the technical pictures: the section, the explosion, the edges and the
// orthographic camera.

#include <optional>
#include <span>
#include <string>

#include "option_rows.h"
#include "technical_options.h"

namespace tesslar::cli {

namespace {

// A refusal of a value as the parse's end.
Applied Refused(std::optional<std::string> complaint) {
  // In both types nullopt means that the value was taken, so only a complaint needs converting;
  // its text is moved into the error.
  if (complaint) return UsageError{std::move(*complaint)};
  return std::nullopt;
}

// The rows only pass the value on: AddSection, SetExplosion and SetEdges check it and write to
// request.scene.technical. Each complaint constant serves twice, as missingValue here and as the
// start of the refusal there, so both cases read alike.
constexpr auto kTechnicalRows = std::to_array<Option>({
    {.longName = "--section",
     .takes = Takes::Value,
     .valueName = "ACHSE=WERT",
     .missingValue = kSectionComplaint,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // Repeating adds up here: "x=10" and then "z=0" cut twice, but a second plane on x is
       // refused, which is what limits the planes to three.
       return Refused(AddSection(request.scene.technical, value));
     },
     .newUsageLine = true,
     .help = "die Baugruppe an der Ebene x=, y= oder z=WERT schneiden\n"
             "(in den Einheiten der STL-Datei, vor --scale und --z-up),\n"
             "die Seite zur Kamera hin entfernt; geschlossene Körper\n"
             "zeigen die Schnittfläche hellorange; bis zu drei Ebenen,\n"
             "eine je Achse"},
    {.longName = "--explode",
     .takes = Takes::Value,
     .valueName = "FAKTOR",
     .missingValue = kExplosionComplaint,
     .numeric = true,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // A repeated --explode replaces the factor, unlike --section; a refused one leaves the
       // earlier factor in place.
       return Refused(SetExplosion(request.scene.technical, value));
     },
     .help = "Explosionsdarstellung: jeden Körper vom Mittelpunkt der\n"
             "Baugruppe weg um FAKTOR (0 bis 10) mal seinen Abstand\n"
             "von ihm verschieben"},
    {.longName = "--explode-frames",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.scene.technical.explosionByClock; }>,
     .onlyWith = {"--turntable"},
     .within = "--explode",
     .help = "mit --turntable und --explode: die Bilder zeigen statt\n"
             "einer Umdrehung, wie die Baugruppe von 0 bis FAKTOR\n"
             "auseinandergeht"},
    {.longName = "--edges",
     .takes = Takes::OptionalValue,
     .valueName = "WINKEL",
     .missingValue = kEdgesComplaint,
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // The angle may be left out, so an empty value is no error: SetEdges then takes the default
       // angle. A later --edges replaces the angle of an earlier one, also when it names none.
       return Refused(SetEdges(request.scene.technical, value));
     },
     .newUsageLine = true,
     .help = "die Kanten als dunkle Linien zeichnen: wo Flächen in\n"
             "mehr als WINKEL Grad aneinanderstoßen (Vorgabe 30),\n"
             "offene Ränder und in Standbildern der Umriss"},
    {.longName = "--ortho",
     .apply = TurnOn<[](RunRequest& r) -> bool& { return r.scene.technical.orthographic; }>,
     .help = "Parallelprojektion: die ausgerichtete Kamera ohne\n"
             "Perspektive, etwa für Ansichten wie in einer Zeichnung"},

});

// The texts spell the limits and the default out.
static_assert(Names(kExplosionComplaint, static_cast<long long>(kMostExplosion)) &&
              Names(RowNamed(kTechnicalRows, "--explode").help,
                    static_cast<long long>(kMostExplosion)) &&
              Names(RowNamed(kTechnicalRows, "--edges").help,
                    static_cast<long long>(kDefaultEdgeDegrees)) &&
              Names(kEdgesComplaint, static_cast<long long>(kLeastEdgeDegrees)) &&
              Names(kEdgesComplaint, static_cast<long long>(kMostEdgeDegrees)));

}  // namespace

// A view of the constant table, valid for the whole run; nothing is copied.
std::span<const Option> TechnicalOptionRows() { return kTechnicalRows; }

}  // namespace tesslar::cli
