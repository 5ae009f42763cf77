#!/usr/bin/env bash
# Converts STL files whose names hold characters with a meaning elsewhere (a backslash,
# '#', '$', a single quote, blanks) in one run and renders the scene with POV-Ray: every
# include line must open its file.
# Usage: render_names.sh TESSLAR_CONVERT SAMPLE_STL
set -euo pipefail
convert="$1"
sample="$2"

if ! command -v povray >/dev/null; then
  echo "SKIPPED: povray is not installed (apt-get install povray)"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
names=('back\slash.stl' 'hash#part.stl' 'dollar$part.stl' "quote'part.stl" 'two  blanks.stl')
for name in "${names[@]}"; do cp "$sample" "$work/$name"; done
cd "$work"
"$convert" -q -o scene.pov "${names[@]}"
# colors.inc and one include line per file
[ "$(grep -c '^#include "' scene.pov)" -eq $((${#names[@]} + 1)) ]
povray +W32 +H24 -D -V +Oscene.png +Iscene.pov >povray.log 2>&1 || {
  cat povray.log
  echo "FAILED: povray exited with status $?"
  exit 1
}
if grep -v 'Possible Parse Error' povray.log | grep -q -i 'parse error'; then
  cat povray.log
  exit 1
fi
[ -s scene.png ]
