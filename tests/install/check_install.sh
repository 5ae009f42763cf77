#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop gets.
# Usage: check_install.sh BUILD_DIR WITH_UI(ON|OFF)
set -euo pipefail
build="$1"
with_ui="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

expect=(
  usr/bin/tesslar-convert
  usr/share/applications/tesslar.desktop
  usr/share/icons/hicolor/32x32/apps/tesslar.png
  usr/share/man/man1/tesslar-convert.1
)
[ "$with_ui" = ON ] && expect+=(usr/bin/tesslar)
status=0
for file in "${expect[@]}"; do
  [ -f "$root/$file" ] || { echo "missing: /$file"; status=1; }
done
[ "$status" -eq 0 ] || exit 1

"$root/usr/bin/tesslar-convert" --version | grep -q '^tesslar-convert [0-9]'
grep -q '^\.TH TESSLAR-CONVERT 1 .*[0-9]\.[0-9]' "$root/usr/share/man/man1/tesslar-convert.1"
if command -v file >/dev/null; then
  file -b "$root/usr/share/icons/hicolor/32x32/apps/tesslar.png" | grep -q '32 x 32, 8-bit/color RGB'
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/tesslar.desktop"
else
  echo "note: desktop-file-validate not installed; desktop entry not validated"
fi
echo "installed files are complete"
