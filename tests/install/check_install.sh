#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop gets.
# Usage: check_install.sh BUILD_DIR WITH_UI(ON|OFF) LICENSE_FILE CONTACT_ADDRESS
set -euo pipefail
build="$1"
with_ui="$2"
license="$3"
contact="$4"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

expect=(
  usr/bin/tesslar-convert
  usr/share/man/man1/tesslar-convert.1.gz
  usr/share/doc/tesslar/copyright
)
pages=(tesslar-convert)
# The window comes with its manual page, its menu entry and that entry's icon in each
# size of the hicolor theme, as a desktop looks it up.
icon="$(sed -n 's/^Icon=//p' "$(dirname "$0")/../../data/tesslar.desktop")"
icon_sizes=()
if [ "$with_ui" = ON ]; then
  pages+=(tesslar)
  icon_sizes=(32 48 64 128 256)
  expect+=(usr/bin/tesslar usr/share/man/man1/tesslar.1.gz usr/share/applications/tesslar.desktop
           "usr/share/icons/hicolor/scalable/apps/$icon.svg")
  for size in "${icon_sizes[@]}"; do expect+=("usr/share/icons/hicolor/${size}x$size/apps/$icon.png"); done
elif [ -e "$root/usr/share/applications/tesslar.desktop" ]; then
  echo "a menu entry for the window, which is not built"
  exit 1
fi
status=0
for file in "${expect[@]}"; do
  [ -f "$root/$file" ] || { echo "missing: /$file"; status=1; }
done
[ "$status" -eq 0 ] || exit 1

"$root/usr/bin/tesslar-convert" --version | grep -q '^tesslar-convert [0-9]'
# Each manual page compressed as Debian wants it: gzip's header names no file and no time
# (gzip -n) and tells maximum compression (-9); its title line names the page and version,
# and man renders it without a warning.
for page in "${pages[@]}"; do
  file="$root/usr/share/man/man1/$page.1.gz"
  header="$(od -An -tx1 -N9 "$file" | tr -d ' \n')"
  # ID, deflate, no flags, no time, "maximum compression".
  [ "$header" = 1f8b08000000000002 ] || { echo "$page.1.gz is not gzip -9n: $header"; exit 1; }
  upper="${page^^}"
  gzip -dc "$file" | grep "^\.TH $upper 1 .*[0-9]\.[0-9]" >/dev/null || { echo "$page.1.gz lacks its .TH line"; exit 1; }
  if command -v man >/dev/null; then
    faults="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)"
    [ -z "$faults" ] || { echo "man finds faults in $page.1.gz:"; echo "$faults"; exit 1; }
  fi
done
if [ "$with_ui" = ON ] && command -v file >/dev/null; then
  for size in "${icon_sizes[@]}"; do
    kind="$(file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png")"
    [[ "$kind" == "PNG image data, $size x $size, 8-bit/color RGB"* ]] ||
      { echo "the ${size}x$size icon is $kind"; exit 1; }
  done
  file -b "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" | grep -q '^SVG Scalable Vector Graphics image' ||
    { echo "the scalable icon is no SVG"; exit 1; }
fi
# The copyright file in Debian's machine-readable form holds the license file: its
# copyright line as the field, the text below it as the license paragraph.
copyright="$root/usr/share/doc/tesslar/copyright"
format='Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
[ "$(head -n 1 "$copyright")" = "$format" ] || { echo "copyright is not in the machine-readable format"; exit 1; }
holder="$(sed -n 's/^Copyright (c) //p' "$license")"
grep -qx "Copyright: $holder" "$copyright" || { echo "copyright lacks 'Copyright: $holder'"; exit 1; }
# Every line indented by one blank, an empty one written as " .".
license_paragraph="$(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 |
  sed -e 's/^ \.$//' -e t -e 's/^ \([^ ]\)/\1/' -e t -e 's/^/(not a field line) /')"
license_text="$(sed '1,/^Copyright (c) /d' "$license" | sed '/./,$!d')"
if [ "$license_paragraph" != "$license_text" ]; then
  echo "the copyright's license differs from $license:"
  diff <(echo "$license_text") <(echo "$license_paragraph") || true
  exit 1
fi

if ! command -v desktop-file-validate >/dev/null; then
  echo "note: desktop-file-validate not installed; desktop entry not validated"
elif [ "$with_ui" = ON ]; then
  desktop-file-validate "$root/usr/share/applications/tesslar.desktop"
fi
# The Debian package holds the same files and pulls in the Qt runtime and its translations.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$root" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$root/pkg" >/dev/null)
  deb="$(ls "$root"/pkg/tesslar_*.deb)"
  contents="$(dpkg-deb -c "$deb")"
  for file in "${expect[@]}"; do
    grep -q " \./$file\$" <<<"$contents" || { echo "package lacks /$file"; exit 1; }
  done
  # Maintained by a name at the address the about box names, as Debian's "Name <address>".
  maintainer="$(dpkg-deb -f "$deb" Maintainer)"
  [[ "$maintainer" == [^\ ]*" <$contact>" ]] ||
    { echo "package maintainer '$maintainer' is not a name with <$contact>"; exit 1; }
  if [ "$with_ui" = ON ]; then
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "package does not depend on Qt"; exit 1; }
    dpkg-deb -f "$deb" Depends | grep -q 'qt6-translations-l10n' ||
      { echo "package does not depend on Qt's translations"; exit 1; }
  fi
  # Debian's own checks, where installed, but for the changelog, which the project does not keep.
  if command -v lintian >/dev/null; then
    findings="$(lintian --fail-on error,warning --suppress-tags no-changelog "$deb" 2>/dev/null)" ||
      { echo "lintian finds faults in the package:"; echo "$findings"; exit 1; }
  else
    echo "note: lintian not installed; package not checked against Debian's rules"
  fi
else
  echo "note: cpack, dpkg-deb or dpkg-shlibdeps missing; package not checked"
fi
echo "installed files are complete"
