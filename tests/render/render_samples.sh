#!/usr/bin/env bash
# Converts the sample STL files and renders the scene with POV-Ray at a tiny size:
# the real consumer must parse every file the converter writes.
# Usage: render_samples.sh TESSLAR_CONVERT SAMPLES_DIR
set -euo pipefail
convert="$1"
samples="$2"

if ! command -v povray >/dev/null; then
  echo "SKIPPED: povray is not installed (apt-get install povray)"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$samples"/*.stl "$samples"/*.STL "$work"/
cd "$work"
"$convert" -q -o scene.pov ./*.stl ./*.STL

# Two solids in one file must give two meshes of their own.
grep -q '^#declare SW_Mesh_[0-9]*_2 = mesh {' two_blocks.inc

povray +W32 +H24 -D -V +Oscene.png +Iscene.pov >povray.log 2>&1 || {
  cat povray.log
  echo "FAILED: povray exited with status $?"
  exit 1
}
# "Possible Parse Error: assumed_gamma not specified" is a warning about the scene head.
if grep -v 'Possible Parse Error' povray.log | grep -q -i 'parse error'; then
  cat povray.log
  exit 1
fi
[ -s scene.png ]
echo "rendered $(ls ./*.inc | wc -l) include files"
