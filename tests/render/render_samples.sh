#!/usr/bin/env bash
# Converts the sample STL files and renders the scene with POV-Ray at a tiny size:
# the real consumer must parse every file the converter writes.
# Usage: render_samples.sh TESSLAR_CONVERT SAMPLES_DIR
source "$(dirname "$0")/render_prelude.sh" || exit 1
samples="$2"

cp "$samples"/*.stl "$samples"/*.STL "$work"/
cd "$work"
"$convert" -q -o scene.pov ./*.stl ./*.STL

# Two solids in one file must give two meshes of their own.
grep -q '^#declare SW_Mesh_[0-9]*_2 = mesh {' two_blocks.inc

render_scene .
echo "rendered $(ls ./*.inc | wc -l) include files"

# A later run that fails on its last file (a file size limit of 64 KiB) must change no
# file: the older scene still names the older meshes, and POV-Ray still renders it.
{
  printf 'solid big\r\n'
  for i in $(seq 1 2000); do
    printf '  facet normal 0 0 1\r\n    outer loop\r\n'
    printf '      vertex %d 0 0\r\n      vertex 0 %d 0\r\n      vertex 0 0 1\r\n' "$i" "$i"
    printf '    endloop\r\n  endfacet\r\n'
  done
  printf 'endsolid big\r\n'
} >zz_big.stl
before="$(sha256sum ./*.inc scene.pov)"
status=0
(ulimit -f 64 && exec "$convert" -q -o scene.pov ./*.STL ./*.stl) 2>/dev/null || status=$?
if [ "$status" -eq 0 ]; then
  echo "FAILED: the run under the file size limit succeeded"
  exit 1
fi
[ "$(sha256sum ./*.inc scene.pov)" = "$before" ] || {
  echo "FAILED: a failed run changed files"
  exit 1
}
[ ! -e zz_big.inc ] && ! ls -A | grep -q '^\.tesslar-' || {
  echo "FAILED: a failed run left files behind"
  exit 1
}
rm -f scene.png
render_scene . || {
  echo "FAILED: povray cannot render the older scene after a failed run"
  exit 1
}
