#!/usr/bin/env bash
# Builds the Windows download with cpack and checks it: its name and folder, the files
# in it, a program that needs no DLL beyond the system's, and that it runs from there.
# Usage: check_zip.sh BUILD_DIR VERSION LICENSE_FILE OBJDUMP RUNNER...
set -euo pipefail
build="$1"
version="$2"
license="$3"
objdump="$4"
shift 4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
name="tesslar-convert-$version-win64"
zip="$work/pkg/$name.zip"
[ -f "$zip" ] || { echo "missing: $name.zip"; ls "$work/pkg"; exit 1; }
unzip -q "$zip" -d "$work/unpacked"

status=0
for file in tesslar-convert.exe HILFE.txt LIZENZ.txt; do
  [ -f "$work/unpacked/$name/$file" ] || { echo "missing in the zip: $name/$file"; status=1; }
done
[ "$status" -eq 0 ] || exit 1

# The help in the ANSI code page, with CR LF, and its umlauts as that code page has them.
help="$work/unpacked/$name/HILFE.txt"
grep -q $'^RÜCKGABEWERT\r$' <(iconv -f CP1252 -t UTF-8 "$help") ||
  { echo "HILFE.txt is not the manual page in code page 1252 with CR LF"; exit 1; }
for text in HILFE.txt LIZENZ.txt; do
  if grep -q $'[^\r]$' "$work/unpacked/$name/$text"; then echo "$text has a line without CR LF"; exit 1; fi
done
# The license as the license file has it, but for the line ends.
cmp -s <(tr -d '\r' <"$work/unpacked/$name/LIZENZ.txt") "$license" ||
  { echo "LIZENZ.txt is not the text of $license"; exit 1; }

# Only DLLs that every Windows has: the C and C++ runtimes of the compiler are linked in.
program="$work/unpacked/$name/tesslar-convert.exe"
dlls="$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
for dll in $dlls; do
  case "$dll" in
    kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll) ;;
    *) echo "tesslar-convert.exe needs $dll"; exit 1 ;;
  esac
done

version_line="$("$@" "$program" --version | tr -d '\r')"
[ "$version_line" = "tesslar-convert $version" ] ||
  { echo "the unpacked program says: $version_line"; exit 1; }
echo "the Windows download is complete"
