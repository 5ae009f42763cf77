#!/usr/bin/env bash
# Converts the sample STL files and renders the scene with POV-Ray at a tiny size:
# the real consumer must parse every file the converter writes.
# Usage: render_samples.sh TESSLAR_CONVERT SAMPLES_DIR
set -euo pipefail
convert="$1"
samples="$2"

source "$(dirname "$0")/render_lib.sh"
require_povray

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$samples"/*.stl "$samples"/*.STL "$work"/
cd "$work"
"$convert" -q -o scene.pov ./*.stl ./*.STL

# Two solids in one file must give two meshes of their own.
grep -q '^#declare SW_Mesh_[0-9]*_2 = mesh {' two_blocks.inc

render_scene .
echo "rendered $(ls ./*.inc | wc -l) include files"
