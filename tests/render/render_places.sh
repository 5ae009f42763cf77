#!/usr/bin/env bash
# Converts parts with German names into a scene in another directory and into one
# beside them, and renders each from its own directory with POV-Ray: the includes get
# ASCII names, and the include lines find them from the scene's directory.
# Usage: render_places.sh TESSLAR_CONVERT SAMPLE_STL
source "$(dirname "$0")/render_prelude.sh" || exit 1
sample="$2"

mkdir -p "$work/Teile" "$work/Szenen/neu"
names=('Gehäuse.stl' 'Gehaeuse.stl' 'Träger ⌀12.stl')
for name in "${names[@]}"; do cp "$sample" "$work/Teile/$name"; done
cd "$work/Teile"

"$convert" -q -o ../Szenen/neu/scene.pov "${names[@]}" 2>"$work/messages"
[ "$(grep -c 'umbenannt' "$work/messages")" -eq 1 ]
grep -q '^#include "../../Teile/Gehaeuse_2.inc"' ../Szenen/neu/scene.pov
grep -q '^#include "../../Teile/Traeger _12.inc"' ../Szenen/neu/scene.pov
render_scene ../Szenen/neu

"$convert" -q -o scene.pov "${names[@]}" 2>/dev/null
grep -q '^#include "Gehaeuse_2.inc"' scene.pov
render_scene .
