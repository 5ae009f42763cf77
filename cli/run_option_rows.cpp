// The options around the others: the scene file, quiet, the name lists; watching, the
// help and the version.

#include <optional>
#include <span>
#include <string>

#include "option_rows.h"

namespace tesslar::cli {

namespace {

// std::to_array takes the number of rows from the list, so a new row needs no count adjusted. The
// designated initializers must follow the order in which Option declares its members, or the row
// does not compile.
constexpr auto kFirstRows = std::to_array<Option>({
    {.shortName = "-o",
     .longName = "--output",
     .takes = Takes::Value,
     .valueName = "SZENE",
     .missingValue = "Option -o braucht den Namen der Szenendatei",
     .apply = [](RunRequest& request, const std::string& value) -> Applied {
       // Assigned, so of several -o the value applied last stays. It is stored as given;
       // ResolveScenePath makes it absolute.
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
       // Appended, unlike the scene path: each --files-from adds its list, and the lists keep the
       // order in which they are applied.
       request.filesFrom.push_back(value);
       return std::nullopt;
     },
     .help = "weitere Dateinamen aus LISTE, einer je Zeile (- liest\n"
             "die Standardeingabe)"},
});

// The rows for help and version leave the request untouched and return a request object of their
// own, where the rows that store a value return nullopt.
constexpr auto kLastRows = std::to_array<Option>({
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

}  // namespace

// The spans view constexpr arrays at namespace scope, which live as long as the program, so a
// caller may keep them and no row is copied.
std::span<const Option> FirstOptionRows() { return kFirstRows; }
std::span<const Option> LastOptionRows() { return kLastRows; }

}  // namespace tesslar::cli
