// The wording of system errors: German where the program has its own text, the
// system's text otherwise, the same text for a number and for its error code.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>

#include "tesslar/file_system.h"

namespace tesslar {
namespace {

TEST(SystemReason, CommonErrorsHaveGermanTexts) {
  struct Case {
    int error;
    const char* text;
  };
  for (const Case& c : {Case{ENOENT, "die Datei oder ein Verzeichnis im Pfad fehlt"},
                        Case{EACCES, "die Zugriffsrechte reichen nicht aus"},
                        Case{ENOSPC, "kein Platz mehr auf dem Datenträger"},
                        Case{EXDEV, "Quelle und Ziel liegen auf verschiedenen Dateisystemen"}}) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(SystemReason(c.error), c.text);
    EXPECT_EQ(SystemReason(std::error_code(c.error, std::generic_category())), c.text);
    // The system's own codes: errno values on POSIX, mapped from Windows's there.
    EXPECT_EQ(SystemReason(std::make_error_code(std::errc(c.error))), c.text);
  }
}

TEST(SystemReason, EveryErrorOfFilesAndProgramsHasAnOwnText) {
  for (const int error : {EPERM,  EEXIST, EISDIR,    ENOTDIR, EROFS, EMFILE, ENFILE,  ENAMETOOLONG,
                          EIO,    EBUSY,  ENOTEMPTY, EINVAL,  EFBIG, ENOMEM, ENOEXEC,
#ifndef _WIN32
                          EDQUOT, ELOOP,  ETXTBSY,   ESTALE,
#endif
                          ENOLCK}) {
    SCOPED_TRACE(error);
    EXPECT_NE(SystemReason(error), std::strerror(error));
    EXPECT_FALSE(SystemReason(error).empty());
  }
  // Two numbers, one text only where the two mean the same to the user.
  EXPECT_NE(SystemReason(EMFILE), SystemReason(ENFILE));
  EXPECT_NE(SystemReason(EACCES), SystemReason(EPERM));
}

TEST(SystemReason, OtherErrorsKeepTheSystemsText) {
  EXPECT_EQ(SystemReason(EDOM), std::strerror(EDOM));
  const std::error_code notFromTheSystem = std::make_error_code(std::future_errc::no_state);
  EXPECT_EQ(SystemReason(notFromTheSystem), notFromTheSystem.message());
}

TEST(FileError, MessageCarriesTheGermanReason) {
  EXPECT_EQ(FileError(FileError::Access::Write, "/x/a.inc", SystemReason(EROFS)).Message(),
            "Datei /x/a.inc kann nicht geschrieben werden: das Dateisystem ist schreibgeschützt");
}

}  // namespace
}  // namespace tesslar
