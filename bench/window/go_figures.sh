#!/usr/bin/env bash
# go_figures.sh BUILD [ROUNDS] [FACETS]: GO in the window on a torus of FACETS facets
# (default 1,000,000, a SolidWorks-style text file on tmpfs) against tesslar-convert on
# the same file, turn by turn. Prints the medians in seconds: tesslar-convert as a
# process; the window's GO from the click to the 3D view's first picture; the window's
# run alone (no window) with the mesh2 copies of the pictures and without them, each to
# the first picture of a MeshView. BUILD is a build with TESSLAR_BUILD_BENCHMARKS=ON.
# Needs a display with OpenGL: run it under xvfb-run -a -s "-screen 0 1600x1200x24".
set -euo pipefail
build="$(cd "$1" && pwd)"
rounds="${2:-7}"
facets="${3:-1000000}"
source "$(dirname "$0")/../engine/timing.sh"

work="$(mktemp -d /dev/shm/tesslar-go.XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$build/bench/generator/tesslar-make-stl" --torus "$work/part.stl" "$facets"
convert=("$build/cli/tesslar-convert" -q -o "$work/cli_scene.pov" "$work/part.stl")
go="$build/bench/window/tesslar-bench-go"

# The milliseconds "to the first picture" that tesslar-bench-go prints, in seconds.
picture() {
  "$go" "$@" "$work/part.stl" 2>/dev/null |
    sed -n 's/.*to the first picture \([0-9.]*\) ms.*/\1/p' | awk '{ printf "%.4f\n", $1 / 1e3 }'
}

"${convert[@]}"
picture >/dev/null  # once, to warm the caches
converter=() window=() run=() bare=()
for _ in $(seq "$rounds"); do
  converter+=("$(seconds "${convert[@]}")")
  window+=("$(picture)")
  run+=("$(picture --run-only)")
  bare+=("$(picture --run-only --no-picture-copies)")
done
ratio "GO to the first picture / tesslar-convert" window[@] converter[@]
ratio "run alone to the first picture / tesslar-convert" run[@] converter[@]
ratio "the same without picture copies / tesslar-convert" bare[@] converter[@]
