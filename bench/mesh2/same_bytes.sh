#!/usr/bin/env bash
# The includes of one build against another's, byte for byte after their head lines
# (path and date), for every file given and every option set below: e.g. a build on
# several cores against the one before it. Prints one line per difference; exits 1 if any.
# Usage: same_bytes.sh TESSLAR_CONVERT BASELINE_CONVERT STL…
set -euo pipefail
convert="$(realpath "$1")"
baseline="$(realpath "$2")"
shift 2
work="$(mktemp -d /dev/shm/tesslar-same.XXXXXX)"
trap 'rm -rf "$work"' EXIT
option_sets=("" "--mesh2" "--mesh2 --smooth" "--mesh2 --smooth=60 --names" "--mesh2 --colors"
  "--mesh2 --smooth --colors --names")
differences=0
compared=0
for stl in "$@"; do
  for options in "${option_sets[@]}"; do
    # Both in one directory, so that the paths the scene names are the same.
    for side in b a; do
      rm -rf "${work:?}/run" && mkdir -p "$work/run"
      cp "$stl" "$work/run/part.stl"
      program="$convert"
      [ "$side" = b ] && program="$baseline"
      # shellcheck disable=SC2086
      "$program" -q $options "$work/run/part.stl" >/dev/null 2>&1 || true
      rm -rf "${work:?}/$side" && mv "$work/run" "$work/$side"
    done
    for made in "$work"/b/*; do
      name="$(basename "$made")"
      [ "$name" = part.stl ] && continue
      compared=$((compared + 1))
      if ! cmp -s <(tail -n +6 "$made") <(tail -n +6 "$work/a/$name"); then
        echo "differs: $stl [$options] $name"
        differences=1
      fi
    done
  done
done
echo "$compared outputs compared"
exit "$differences"
