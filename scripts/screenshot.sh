#!/usr/bin/env bash
# Makes docs/screenshot.png: starts tesslar under Xvfb in BUILD_DIR/samples, the copy of
# the sample STL files that scripts/run starts it in, and takes a picture of its window.
#   scripts/screenshot.sh [BUILD_DIR]   (default build/app, built here when it lacks tesslar)
# Needs xvfb (xvfb-run), x11-utils (xwininfo) and imagemagick (import, convert).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/app}"
program="$build/ui/main_window/tesslar"
"$root/scripts/install-deps" screenshot

if [ ! -x "$program" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSLAR_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target tesslar --parallel "$(nproc)"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shopt -s nullglob
samples=("$root"/samples/*.stl "$root"/samples/*.STL)
if [ "${#samples[@]}" -eq 0 ]; then
  echo "screenshot.sh: no STL files in $root/samples" >&2
  exit 1
fi
mkdir -p "$build/samples"
cp -f "${samples[@]}" "$build/samples"/

# Runs inside Xvfb: start the window, wait until it is mapped and painted, take the
# whole screen and cut the window out of it.
cat >"$work/shoot.sh" <<'SHOOT'
set -euo pipefail
program="$1" picture="$2"
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
geometry=""
for _ in $(seq 100); do
  if info="$(xwininfo -name "Tesslar Konverter" 2>/dev/null)"; then
    geometry="$(awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                     /Width:/ {w=$NF} /Height:/ {h=$NF}
                     END {print w "x" h "+" x "+" y}' <<<"$info")"
    break
  fi
  sleep 0.1
done
[ -n "$geometry" ] || { echo "screenshot.sh: the window did not appear" >&2; exit 1; }
sleep 1
import -window root "$picture.full.png"
convert "$picture.full.png" -crop "$geometry" +repage "$picture"
SHOOT

(cd "$build/samples" && xvfb-run -a -s "-screen 0 800x600x24" \
  bash "$work/shoot.sh" "$program" "$work/screenshot.png")
mkdir -p "$root/docs"
cp "$work/screenshot.png" "$root/docs/screenshot.png"
echo "wrote $root/docs/screenshot.png"
