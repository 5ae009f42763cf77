#!/usr/bin/env bash
# The figures of the converter's file path, each against its yardstick, on tmpfs so that
# the disk's own speed stays out of them:
#   one large export against cp of it, --fit-camera against the plain run, many small
#   exports against cp -r of them (fresh and once more over the outputs of the run
#   before), the system calls of a run over 1,000 of them, and the peak memory of the
#   plain and the indexed form for a small and a large export.
# Each time is the median of ROUNDS runs (default 11), taken in turn with its yardstick.
# Needs strace (optional) and /usr/bin/time (Debian's time).
# Usage: file_path_figures.sh BUILD_DIR [ROUNDS] [MEGABYTES] [FILES]
#   BUILD_DIR: a build with -DTESSLAR_BUILD_BENCHMARKS=ON (tesslar-convert and
#   tesslar-make-stl); MEGABYTES: the large export (default 100; 0 leaves out its
#   figures, for the small files' alone); FILES: the small ones, 10 kB each (default
#   10000).
set -euo pipefail
build="$(realpath "$1")"
rounds="${2:-11}"
megabytes="${3:-100}"
files="${4:-10000}"
convert="$build/cli/tesslar-convert"
make_stl="$build/bench/generator/tesslar-make-stl"
# shellcheck source=timing.sh
source "$(dirname "$0")/timing.sh"

root="$(mktemp -d /dev/shm/tesslar-figures.XXXXXX)"
trap 'rm -rf "$root"' EXIT
mkdir "$root/one" "$root/small" "$root/copies"
if ((megabytes > 0)); then
  "$make_stl" "$root/one/large.stl" "$megabytes" >/dev/null
  "$make_stl" "$root/one/ten.stl" 10 >/dev/null
fi
"$make_stl" --files "$root/small" "$files" 10
(cd "$root/small" && ls >"$root/names")

cd "$root/one"
if ((megabytes > 0)); then
  compare "${megabytes} MB export / cp" -- "$convert" -q large.stl -- cp large.stl "$root/copy.stl"
  compare "${megabytes} MB --fit-camera / plain" -- "$convert" -q --fit-camera large.stl \
    -- "$convert" -q large.stl
  compare "10 MB --fit-camera / plain" -- "$convert" -q --fit-camera ten.stl \
    -- "$convert" -q ten.stl
fi

# Many files: each round converts a directory of its own (hard links to the same
# exports) and copies into a new one, so that "fresh" finds no output there yet; "again"
# converts the same directory once more, and copies over the copy.
fresh=() copied=() again=() over=()
for i in $(seq "$rounds"); do cp -al "$root/small" "$root/run$i"; done
for i in $(seq "$rounds"); do
  fresh+=("$(cd "$root/run$i" && seconds "$convert" -q --files-from "$root/names")")
  copied+=("$(seconds cp -r "$root/small" "$root/copies/$i")")
done
for i in $(seq "$rounds"); do
  again+=("$(cd "$root/run$i" && seconds "$convert" -q --files-from "$root/names")")
  over+=("$(seconds cp -r "$root/small/." "$root/copies/$i/")")
done
ratio "$files x 10 kB, fresh / cp -r" "fresh[@]" "copied[@]"
ratio "$files x 10 kB, again / cp -r over a copy" "again[@]" "over[@]"

if command -v strace >/dev/null; then
  head -n 1000 "$root/names" >"$root/names1000"
  (cd "$root/run1" && strace -c -f -o "$root/calls" "$convert" -q --files-from "$root/names1000")
  printf 'system calls over 1,000 of them (outputs there): %s\n' \
    "$(awk '$NF == "total" {print $(NF-2)}' "$root/calls")"
fi

((megabytes > 0)) || exit 0
cd "$root/one"
for input in ten large; do
  for options in "" "--mesh2"; do
    # shellcheck disable=SC2086  # the options are words
    peak=$(/usr/bin/time -f %M "$convert" -q $options "$input.stl" 2>&1 >/dev/null | tail -n 1)
    printf 'peak memory, %-5s %-8s %8d KiB\n' "$input" "${options:-plain}" "$peak"
  done
done
