// The errors every file system throws, and their German wording for the user.

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "tesslar/file_system.h"

namespace tesslar {

namespace {

struct ReasonText {
  int error;
  const char* text;
};

// The system's texts are English on most systems; the errors a file, a directory or
// the start of POV-Ray can meet have a wording of their own. Windows errors reach here
// as these numbers too: the standard library maps its codes onto them. Some numbers
// are one and the same on a system (EAGAIN and EWOULDBLOCK): the first row wins.
constexpr auto kReasons = std::to_array<ReasonText>({
    {ENOENT, "die Datei oder ein Verzeichnis im Pfad fehlt"},
    {EACCES, "die Zugriffsrechte reichen nicht aus"},
    {EPERM, "der Vorgang ist nicht erlaubt"},
    {EEXIST, "eine Datei dieses Namens gibt es schon"},
    {EISDIR, "der Name gehört einem Verzeichnis"},
    {ENOTDIR, "ein Teil des Pfads ist kein Verzeichnis"},
    {ENOSPC, "kein Platz mehr auf dem Datenträger"},
#ifdef EDQUOT
    {EDQUOT, "das Speicherkontingent ist erschöpft"},
#endif
    {EROFS, "das Dateisystem ist schreibgeschützt"},
    {EMFILE, "das Programm hat zu viele Dateien geöffnet"},
    {ENFILE, "im System sind zu viele Dateien geöffnet"},
    {ENAMETOOLONG, "ein Name im Pfad ist zu lang"},
#ifdef ELOOP
    {ELOOP, "zu viele symbolische Verknüpfungen im Pfad"},
#endif
    {EIO, "der Datenträger meldet einen Lese- oder Schreibfehler"},
    {EBUSY, "die Datei ist gerade in Gebrauch"},
#ifdef ETXTBSY
    {ETXTBSY, "die Datei ist ein laufendes Programm"},
#endif
    {EXDEV, "Quelle und Ziel liegen auf verschiedenen Dateisystemen"},
    {ENOTEMPTY, "das Verzeichnis enthält noch Dateien"},
    {EINVAL, "ungültiger Name oder ungültige Angabe"},
    {EFBIG, "die Datei würde größer, als das Dateisystem erlaubt"},
    {ENOMEM, "nicht genug Arbeitsspeicher"},
    {EAGAIN, "vorübergehend nicht verfügbar"},
    {EINTR, "der Vorgang wurde unterbrochen"},
    {ENXIO, "das Gerät ist nicht erreichbar"},
    {ENODEV, "das Gerät ist nicht erreichbar"},
    {ENOLCK, "das Dateisystem kann keine Sperre setzen"},
#ifdef ESTALE
    {ESTALE, "die Datei auf dem Netzlaufwerk ist nicht mehr gültig"},
#endif
#ifdef ENOTSUP
    {ENOTSUP, "vom Dateisystem nicht unterstützt"},
#endif
#ifdef EOPNOTSUPP
    {EOPNOTSUPP, "vom Dateisystem nicht unterstützt"},
#endif
    {ENOEXEC, "die Datei ist kein ausführbares Programm"},
    {E2BIG, "die Argumente sind zu lang"},
    {EBADF, "die Datei ist nicht geöffnet"},
});

}  // namespace

std::string SystemReason(int error) {
  for (const ReasonText& reason : kReasons) {
    if (reason.error == error) return reason.text;
  }
  return std::strerror(error);
}

std::string SystemReason(const std::error_code& error) {
  const std::error_condition condition = error.default_error_condition();
  if (condition.category() == std::generic_category()) return SystemReason(condition.value());
  return error.message();
}

FileError::FileError(Access access, std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason),
      access_(access),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::string FileError::Message() const {
  const char* verb =
      access_ == Access::Read ? " kann nicht gelesen werden: " : " kann nicht geschrieben werden: ";
  return "Datei " + path_ + verb + reason_;
}

InputOpenError::InputOpenError(std::string path, std::string reason)
    : FileError(Access::Read, std::move(path), std::move(reason)) {}

}  // namespace tesslar
