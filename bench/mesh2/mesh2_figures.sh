#!/usr/bin/env bash
# The indexed form against the plain one, on tmpfs: --mesh2 and --mesh2 --smooth of a
# 100 MB SolidWorks-style text export against its plain conversion, each also by BASELINE
# (another build, e.g. the one before a change) beside this build; --mesh2 of a 100 MB
# binary STL (2,000,000 facets of a grid, every vertex shared) against BASELINE's; and
# the peak memory of each. Times are medians of ROUNDS runs (default 11), taken in turn
# with their yardstick. Needs /usr/bin/time (Debian's time) for the memory.
# Usage: mesh2_figures.sh BUILD_DIR [BASELINE_CONVERT] [ROUNDS]
#   BUILD_DIR: a build with -DTESSLAR_BUILD_BENCHMARKS=ON (tesslar-convert and
#   tesslar-make-stl).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "$1")"
convert="$build/cli/tesslar-convert"
baseline="$(realpath "${2:-$convert}")"
rounds="${3:-11}"
# shellcheck source=../engine/timing.sh
source "$here/../engine/timing.sh"

root="$(mktemp -d /dev/shm/tesslar-mesh2.XXXXXX)"
trap 'rm -rf "$root"' EXIT
mkdir "$root/text" "$root/binary"
"$build/bench/generator/tesslar-make-stl" "$root/text/part.stl" 100 >/dev/null
python3 "$here/../binary/make_pair.py" 2000000 "$root/binary/part.stl" -

cd "$root/text"
for build_name in this baseline; do
  program="$convert"
  [ "$build_name" = baseline ] && program="$baseline"
  compare "$build_name: 100 MB text --mesh2 / plain" -- "$program" -q --mesh2 part.stl \
    -- "$program" -q part.stl
  compare "$build_name: 100 MB text --mesh2 --smooth / plain" -- \
    "$program" -q --mesh2 --smooth part.stl -- "$program" -q part.stl
done
compare "100 MB text --mesh2: this / baseline" -- "$convert" -q --mesh2 part.stl \
  -- "$baseline" -q --mesh2 part.stl
cd "$root/binary"
compare "100 MB binary --mesh2: this / baseline" -- "$convert" -q --mesh2 part.stl \
  -- "$baseline" -q --mesh2 part.stl

for build_name in this baseline; do
  program="$convert"
  [ "$build_name" = baseline ] && program="$baseline"
  for input in text binary; do
    for options in "" "--mesh2" "--mesh2 --smooth"; do
      # shellcheck disable=SC2086
      peak=$(/usr/bin/time -f %M "$program" -q $options "$root/$input/part.stl" 2>&1 >/dev/null |
        tail -n 1)
      printf 'peak memory, %-8s %-6s %-16s %8d KiB\n' "$build_name" "$input" \
        "${options:-plain}" "$peak"
    done
  done
done
