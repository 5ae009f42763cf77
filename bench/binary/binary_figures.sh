#!/usr/bin/env bash
# Binary STL against text STL, on tmpfs: a 100 MB binary file (2,000,000 facets) against
# the same conversion by BASELINE (another build of tesslar-convert, e.g. the one before
# a change), and the same 355,000 facets as binary and as a SolidWorks-style text file.
# Both runs use --fit-camera, which reads the file and nothing else.
# Usage: binary_figures.sh TESSLAR_CONVERT [BASELINE_CONVERT] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
convert="$(realpath "$1")"
baseline="$(realpath "${2:-$1}")"
runs="${3:-7}"

work="$(mktemp -d /dev/shm/tesslar-binary.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{b100,b100-base,b355,t355}
python3 "$here/make_pair.py" 2000000 "$work/b100/part.stl" -
cp "$work/b100/part.stl" "$work/b100-base/part.stl"
python3 "$here/make_pair.py" 355000 "$work/b355/part.stl" "$work/t355/part.stl"

echo "== binary 100 MB: A this build, B the baseline"
farm-bench -n "$runs" --vs "$baseline -q --fit-camera $work/b100-base/part.stl" -- \
  "$convert" -q --fit-camera "$work/b100/part.stl"
echo "== the same 355,000 facets: A binary, B text"
farm-bench -n "$runs" --vs "$convert -q --fit-camera $work/t355/part.stl" -- \
  "$convert" -q --fit-camera "$work/b355/part.stl"
