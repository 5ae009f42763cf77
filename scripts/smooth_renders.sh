#!/usr/bin/env bash
# Makes smooth_off.png and smooth_on.png: one curved part converted with --mesh2 and
# with --mesh2 --smooth, rendered by POV-Ray with the same camera and light. The camera
# fits the half torus of tests/corpus (numpystl_halfdonut_uppercase_endsolid_lf.stl, 0 to
# 3 in x and z), the default STL_FILE.
# Usage: scripts/smooth_renders.sh TESSLAR_CONVERT [OUT_DIR [STL_FILE]]
# OUT_DIR defaults to a new temporary directory, whose name the script prints; give docs
# to renew the documentation's pictures.
set -euo pipefail
convert="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
docs="${2:-}"
[ -n "$docs" ] || docs="$(mktemp -d -t tesslar-pictures.XXXXXX)"
mkdir -p "$docs"
docs="$(realpath "$docs")"
stl="$(realpath "${3:-$root/tests/corpus/numpystl_halfdonut_uppercase_endsolid_lf.stl}")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$stl" "$work/part.stl"
cd "$work"
for mode in off on; do
  options=(--mesh2)
  if [ "$mode" = on ]; then options+=(--smooth); fi
  "$convert" -q "${options[@]}" -o scene.pov part.stl
  cat >render.pov <<'POV'
#version 3.7;
global_settings { assumed_gamma 1.0 }
#include "colors.inc"
#include "part.inc"
camera { location <1.5, 4.5, -4.0> look_at <1.5, 0.1, 1.4> angle 40 }
light_source { <-6, 10, -6> color White }
light_source { <8, 6, -4> color rgb 0.35 shadowless }
sky_sphere { pigment { gradient y color_map { [0.0 color blue 0.6] [1.0 color rgb 1] } } }
object { SW_Mesh_1 texture { pigment { color Red } finish { specular 0.4 roughness 0.02 } } }
POV
  povray +W480 +H320 +A0.3 -D -V +Irender.pov +O"$docs/smooth_$mode.png" >povray.log 2>&1 || {
    cat povray.log
    exit 1
  }
done
echo "wrote $docs/smooth_off.png and $docs/smooth_on.png"
