#!/usr/bin/env bash
# The figures of the pictures the converter renders itself, each against its yardstick
# in the same sitting, on tmpfs:
#   --render of a large part against the same picture from --mesh2 includes (and
#   against an older build's --render, when one is given), against f3d's --output of the
#   same STL at the same size when f3d is installed (on the X display given, or on an
#   Xvfb started once for all its runs, so that no server start is timed), and a
#   turntable of 36 frames
#   at 640x480 against one fitted frame of that size (--preview), with the CPU seconds
#   the turntable took over its wall seconds: how many cores it kept busy on average.
# Each time is the median of ROUNDS runs (default 5), taken in turn with its yardstick.
# Needs povray, ffmpeg and /usr/bin/time (Debian's time).
# Usage: picture_figures.sh BUILD_DIR [ROUNDS] [FACETS] [TURNTABLE_FACETS] [OLD_CONVERT]
#   BUILD_DIR: a build with -DTESSLAR_BUILD_BENCHMARKS=ON; FACETS: the large part of
#   --render (default 1000000); TURNTABLE_FACETS: the turntable's part (default 70000);
#   OLD_CONVERT: another build's tesslar-convert, for before and after.
set -euo pipefail
build="$(realpath "$1")"
rounds="${2:-5}"
facets="${3:-1000000}"
turntable_facets="${4:-70000}"
old="${5:+$(realpath "$5")}"
convert="$build/cli/tesslar-convert"
make_stl="$build/bench/generator/tesslar-make-stl"

# shellcheck source=../engine/timing.sh
source "$(dirname "$0")/../engine/timing.sh"

root="$(mktemp -d /dev/shm/tesslar-pictures.XXXXXX)"
xvfb=""
trap 'if [[ -n "$xvfb" ]]; then kill "$xvfb"; fi; rm -rf "$root"' EXIT
mkdir "$root/large" "$root/large/mesh2" "$root/turn"
"$make_stl" --torus "$root/large/part.stl" "$facets" >/dev/null
"$make_stl" --torus "$root/turn/part.stl" "$turntable_facets" >/dev/null
echo "load: $(uptime)"

cd "$root/large"
picture=(-q --fit-camera --size 800x600 --render)
compare "--render 800x600, $facets facets / from mesh2" -- \
  "$convert" "${picture[@]}" r.png part.stl -- \
  "$convert" -o mesh2/scene.pov --mesh2 "${picture[@]}" m.png part.stl
if [[ -n "$old" ]]; then
  compare "--render 800x600, $facets facets / older build" -- \
    "$convert" "${picture[@]}" r.png part.stl -- "$old" "${picture[@]}" o.png part.stl
fi
if command -v f3d >/dev/null; then
  if [[ -z "${DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$root/display" >/dev/null 2>&1 &
    xvfb=$!
    while [[ ! -s "$root/display" ]]; do sleep 0.1; done
    DISPLAY=":$(cat "$root/display")"
    export DISPLAY
  fi
  compare "--render 800x600, $facets facets / f3d --output" -- \
    "$convert" "${picture[@]}" r.png part.stl -- \
    f3d --output f.png --resolution 800,600 part.stl
fi

cd "$root/turn"
turn=(-q --fit-camera --size 640x480 --turntable)
for format in gif mp4; do
  compare "turntable 36 x 640x480 $format / one frame" -- \
    "$convert" "${turn[@]}" "t.$format" part.stl -- \
    "$convert" -q --fit-camera --preview-size 640x480 --preview one.png part.stl
  if [[ -n "$old" ]]; then
    compare "turntable 36 x 640x480 $format / older build" -- \
      "$convert" "${turn[@]}" "t.$format" part.stl -- "$old" "${turn[@]}" "o.$format" part.stl
  fi
  /usr/bin/time -f "turntable $format: %e s wall, %U s user + %S s system = cores busy %P" \
    "$convert" "${turn[@]}" "t.$format" part.stl
done
echo "load: $(uptime)"
