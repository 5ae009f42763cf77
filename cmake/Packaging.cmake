# "cpack -G DEB" builds tesslar_<version>_<arch>.deb; its dependencies (the Qt runtime)
# come from the libraries the programs link, found by dpkg-shlibdeps, and Qt's
# translations.
set(CPACK_PACKAGE_NAME "tesslar")
set(CPACK_PACKAGE_VENDOR "${TESSLAR_TITLE}")
# The package's maintainer, reached at the address the about box names.
set(CPACK_PACKAGE_CONTACT "The ${TESSLAR_TITLE} developers <${TESSLAR_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wandelt STL-Dateien in Include- und Szenendateien für POV-Ray um")
set(CPACK_PACKAGE_DESCRIPTION
  "Tesslar liest ASCII- oder binäre STL-Dateien, wie CAD-Systeme sie
exportieren, und schreibt neben jede eine Include-Datei, die ihre Körper als
mesh deklariert, dazu eine Szenendatei mit Kamera, Licht und einer Baugruppe
aus allen Körpern, die POV-Ray sofort rendern kann: im Fenster tesslar oder
mit tesslar-convert auf der Kommandozeile.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window loads Qt's German texts (its dialogs' buttons), which no library brings.
if(TESSLAR_BUILD_UI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
endif()
# POV-Ray renders the scenes and pictures; tesslar-convert --turntable joins its frames
# with ImageMagick or ffmpeg.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "povray, imagemagick, ffmpeg")
set(CPACK_STRIP_FILES ON)
# On Windows, "cpack" (ZIP) builds tesslar-convert-<version>-win64.zip with one folder of
# that name: the program, its help as text and the license.
if(WIN32)
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "tesslar-convert-${PROJECT_VERSION}-win64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
include(CPack)
