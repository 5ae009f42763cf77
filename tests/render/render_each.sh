#!/usr/bin/env bash
# Converts every STL file of a directory, one run per file, and renders each scene with
# POV-Ray: whatever the file holds, the scene must parse. EXPECTED_STATUS is what the
# converter must exit with for every file: 0 for sound files, 1 for damaged ones, whose
# warning must then name the file and say where the fault is.
# Usage: render_each.sh TESSLAR_CONVERT STL_DIR EXPECTED_STATUS
set -euo pipefail
convert="$1"
stl_dir="$2"
expected="$3"

if [ ! -d "$stl_dir" ]; then
  echo "SKIPPED: no STL files at $stl_dir"
  exit 77
fi
if ! command -v povray >/dev/null; then
  echo "SKIPPED: povray is not installed (apt-get install povray)"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
shopt -s nullglob
for stl in "$stl_dir"/*.stl "$stl_dir"/*.STL; do
  name="$(basename "$stl")"
  dir="$work/${name%.*}"
  mkdir -p "$dir"
  cp "$stl" "$dir/"
  status=0
  "$convert" -q -o "$dir/scene.pov" "$dir/$name" 2>"$dir/convert.log" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAILED: $name converted with status $status, not $expected:"; cat "$dir/convert.log"
    failed=1; continue
  fi
  if [ "$expected" -eq 1 ] &&
     ! grep -q -E "^tesslar-convert: Datei $dir/$name ist fehlerhaft:$" "$dir/convert.log"; then
    echo "FAILED: no warning for $name:"; cat "$dir/convert.log"; failed=1
  fi
  if ! (cd "$dir" && povray +W32 +H24 -D -V +Oscene.png +Iscene.pov >povray.log 2>&1) ||
     grep -v 'Possible Parse Error' "$dir/povray.log" | grep -q -i 'parse error'; then
    echo "FAILED to render $name:"; grep -i -B2 -A6 'error' "$dir/povray.log" | head -30; failed=1
  fi
done
exit "$failed"
