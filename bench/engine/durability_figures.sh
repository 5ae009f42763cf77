#!/usr/bin/env bash
# What a run waits for to make its outputs durable, on the file system of DIRECTORY (a
# real disk: tmpfs syncs nothing), each against its yardstick at that moment:
#   one large export against cp of it and a sync of that one file, first with nothing
#   else waiting to be written, then with another program's unsynced data written just
#   before (dd, OTHER_MB); many small exports against cp -r of them and a sync.
# Each time is the median of ROUNDS runs (default 7), taken in turn with its yardstick;
# the other program's writing and the syncs between rounds are not timed.
# Usage: durability_figures.sh CONVERT MAKE_STL DIRECTORY [ROUNDS] [MEGABYTES] [FILES] [OTHER_MB]
#   CONVERT: tesslar-convert; MAKE_STL: tesslar-make-stl (a build with
#   -DTESSLAR_BUILD_BENCHMARKS=ON); MEGABYTES: the large export (default 100); FILES:
#   the small ones, 10 kB each (default 10000); OTHER_MB: the other program's data
#   (default 3072).
set -euo pipefail
convert="$(realpath "$1")"
make_stl="$(realpath "$2")"
rounds="${4:-7}"
megabytes="${5:-100}"
files="${6:-10000}"
other="${7:-3072}"
# shellcheck source=timing.sh
source "$(dirname "$0")/timing.sh"

root="$(mktemp -d "$3/tesslar-durability.XXXXXX")"
trap 'rm -rf "$root"' EXIT
mkdir "$root/one" "$root/small" "$root/copies"
"$make_stl" "$root/one/large.stl" "$megabytes" >/dev/null
"$make_stl" --files "$root/small" "$files" 10
(cd "$root/small" && ls >"$root/names")
sync

# Before a timed command: nothing waiting, or the other program's data just written.
quiet() { sync; }
busy() {
  sync
  dd if=/dev/zero of="$root/other" bs=1M count="$other" status=none
}
copy_and_sync() { cp large.stl "$root/copy.stl" && sync "$root/copy.stl"; }

cd "$root/one"
for state in quiet busy; do
  runs=() copies=()
  "$convert" -q large.stl >/dev/null 2>&1  # once, to warm the caches
  for _ in $(seq "$rounds"); do
    "$state"
    runs+=("$(seconds "$convert" -q large.stl)")
    "$state"
    copies+=("$(seconds copy_and_sync)")
  done
  rm -f "$root/other"
  ratio "${megabytes} MB, $state / cp && sync FILE" "runs[@]" "copies[@]"
done

fresh=() copied=()
for i in $(seq "$rounds"); do cp -al "$root/small" "$root/run$i"; done
sync
for i in $(seq "$rounds"); do
  fresh+=("$(cd "$root/run$i" && seconds "$convert" -q --files-from "$root/names")")
  copied+=("$(seconds sh -c "cp -r '$root/small' '$root/copies/$i' && sync")")
done
ratio "$files x 10 kB, fresh / cp -r && sync" "fresh[@]" "copied[@]"
