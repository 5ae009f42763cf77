#!/usr/bin/env bash
# How long a save takes to reach the include file under --watch: saves STL_FILE ROUNDS
# times as CAD systems do (a new file renamed onto the name) and prints the median time
# from the rename to the new include file (default 9 rounds). The quiet time the watch
# waits for is part of it.
# Usage: watch_delay.sh TESSLAR_CONVERT STL_FILE [ROUNDS]
set -euo pipefail
convert="$(realpath "$1")"
stl="$(realpath "$2")"
rounds="${3:-9}"

work="$(mktemp -d)"
watcher=""
trap '[ -n "$watcher" ] && kill "$watcher" && wait "$watcher"; rm -rf "$work"' EXIT
cp "$stl" "$work/part.stl"
cd "$work"
"$convert" --watch part.stl 2>log &
watcher=$!
until grep -q ' beobachtet, ' log; do sleep 0.01; done

delays=()
for round in $(seq "$rounds"); do
  # The run puts a new file in the include's place: another inode.
  before="$(stat -c %i part.inc)"
  cp "$stl" part.stl.new
  start="$(date +%s%N)"
  mv part.stl.new part.stl
  while [ "$(stat -c %i part.inc)" = "$before" ]; do sleep 0.001; done
  end="$(date +%s%N)"
  delays+=("$(((end - start) / 1000000))")
  # The run is over once its line is there.
  until [ "$(grep -c ' neu konvertiert: ' log)" -ge "$round" ]; do sleep 0.01; done
done
median="$(printf '%s\n' "${delays[@]}" | sort -n | sed -n "$(((rounds + 1) / 2))p")"
printf 'save to include: %s ms (median of %d; all: %s)\n' "$median" "$rounds" "${delays[*]}"
