#!/usr/bin/env bash
# How long POV-Ray parses the include file of one part in each output form: converts
# the STL file with the default form, --mesh2 and --mesh2 --smooth, and prints the
# include file's size and the median of POV-Ray's own "Parse Time" over ROUNDS renders
# of one pixel (default 5).
# Usage: povray_parse_time.sh TESSLAR_CONVERT STL_FILE [ROUNDS]
# A part like the ones the converter meets: tesslar-make-stl --torus torus.stl 70000
set -euo pipefail
convert="$(realpath "$1")"
stl="$(realpath "$2")"
rounds="${3:-5}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$stl" "$work/part.stl"
cd "$work"
for options in "" "--mesh2" "--mesh2 --smooth"; do
  # shellcheck disable=SC2086  # the options are words
  "$convert" -q $options -o scene.pov part.stl
  times=()
  for _ in $(seq "$rounds"); do
    times+=("$(povray +W1 +H1 -D -V +Iscene.pov +Oscene.png 2>&1 |
      sed -n 's/.*Parse Time:.*(\([0-9.]*\) seconds).*/\1/p')")
  done
  median="$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")"
  printf '%-18s include %10d bytes, parse %s s (median of %d)\n' "${options:-mesh}" \
    "$(stat -c %s part.inc)" "$median" "$rounds"
done
