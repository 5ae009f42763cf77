#!/usr/bin/env bash
# Converts STL files whose names hold characters with a meaning elsewhere (a backslash,
# '#', '$', a single quote, blanks) in one run and renders the scene with POV-Ray: every
# include line must open its file.
# Usage: render_names.sh TESSLAR_CONVERT SAMPLE_STL
set -euo pipefail
convert="$1"
sample="$2"

source "$(dirname "$0")/render_lib.sh"
require_povray

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
names=('back\slash.stl' 'hash#part.stl' 'dollar$part.stl' "quote'part.stl" 'two  blanks.stl')
for name in "${names[@]}"; do cp "$sample" "$work/$name"; done
cd "$work"
"$convert" -q -o scene.pov "${names[@]}"
# colors.inc and one include line per file
[ "$(grep -c '^#include "' scene.pov)" -eq $((${#names[@]} + 1)) ]
render_scene .
