#!/usr/bin/env bash
# Converts STL files whose names hold characters with a meaning elsewhere (a backslash,
# '#', '$', a single quote, blanks) in one run and renders the scene with POV-Ray: every
# include line must open its file.
# Usage: render_names.sh TESSLAR_CONVERT SAMPLE_STL
source "$(dirname "$0")/render_prelude.sh" || exit 1
sample="$2"

names=('back\slash.stl' 'hash#part.stl' 'dollar$part.stl' "quote'part.stl" 'two  blanks.stl')
for name in "${names[@]}"; do cp "$sample" "$work/$name"; done
cd "$work"
"$convert" -q -o scene.pov "${names[@]}"
# colors.inc and one include line per file
[ "$(grep -c '^#include "' scene.pov)" -eq $((${#names[@]} + 1)) ]
render_scene .
