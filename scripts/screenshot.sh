#!/usr/bin/env bash
# Takes the window's pictures under Xvfb, with the sample STL files in a neutral
# directory (/tmp/Teile) so that no path of the build machine shows:
#   screenshot.png  the main window as it starts
#   preview.png     the preview window over the main window after GO on all samples,
#                   in the studio look and aluminium, its POV-Ray picture shown
#   view.png        the same with the tab "Ansicht": the view drawn in that look
#   scripts/screenshot.sh [BUILD_DIR [OUT_DIR]]
# BUILD_DIR defaults to build/app, built here when it lacks tesslar; OUT_DIR to a new
# temporary directory, whose name the script prints (docs renews the documentation's).
# Needs xvfb (xvfb-run), x11-utils (xwininfo), imagemagick (import, convert), xdotool and
# povray.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/app}"
out="${2:-}"
program="$build/ui/main_window/tesslar"
"$root/scripts/install-deps" screenshot

if [ ! -x "$program" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSLAR_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target tesslar --parallel "$(nproc)"
fi

work="$(mktemp -d)"
parts=/tmp/Teile
if [ -e "$parts" ]; then
  echo "screenshot.sh: $parts exists already; remove it first" >&2
  exit 1
fi
trap 'rm -rf "$work" "$parts"' EXIT
shopt -s nullglob
samples=("$root"/samples/*.stl "$root"/samples/*.STL)
if [ "${#samples[@]}" -eq 0 ]; then
  echo "screenshot.sh: no STL files in $root/samples" >&2
  exit 1
fi
mkdir -p "$parts"
cp -f "${samples[@]}" "$parts"/

# Runs inside Xvfb: start the window, wait until it is mapped and painted, take it; then
# select every file, press GO, accept the proposed scene name and take the screen once
# the preview has its picture.
cat >"$work/shoot.sh" <<'SHOOT'
set -euo pipefail
program="$1" main="$2" preview="$3" view="$4"
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
geometry() {
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'
}
wait_for() {  # a window whose name starts with $1
  for _ in $(seq 200); do
    if id="$(xdotool search --name "^$1" 2>/dev/null | head -1)" && [ -n "$id" ]; then
      echo "$id"; return 0
    fi
    sleep 0.1
  done
  echo "screenshot.sh: no window $1" >&2; exit 1
}
window="$(wait_for "Tesslar Konverter")"
sleep 1
import -window root "$main.full.png"
convert "$main.full.png" -crop "$(xwininfo -id "$window" | geometry)" +repage "$main"

# The focus starts on GO; five tabs reach the file list. With no window manager the
# keyboard goes where the pointer is.
xdotool mousemove --window "$window" 200 440 windowfocus --sync "$window"
xdotool key --delay 100 Tab Tab Tab Tab Tab ctrl+a shift+Tab shift+Tab shift+Tab shift+Tab \
  shift+Tab space
wait_for "(Speichern|Save)" >/dev/null
sleep 0.5
xdotool key Return
vorschau="$(wait_for "Vorschau")"
sleep 2
# The studio look in aluminium, as a report would take it: the look and the material
# lists (the keyboard follows the pointer), then "Rendern", whose start gives the view
# the look too.
xdotool mousemove --window "$vorschau" 828 50 click 1
sleep 0.5
xdotool key Down Return
sleep 0.5
xdotool mousemove --window "$vorschau" 828 78 click 1
sleep 0.5
xdotool key Down Down Return
sleep 0.5
xdotool mousemove --window "$vorschau" 50 726 click 1
sleep 8  # POV-Ray renders the studio picture of the samples in a few seconds
import -window root "$preview.full.png"
# Both windows and no more: from the screen's corner to the farther edges of the two.
extent() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x+w, y+h}'; }
read -r w1 h1 < <(extent "$window")
read -r w2 h2 < <(extent "$vorschau")
crop="$(( w1 > w2 ? w1 : w2 ))x$(( h1 > h2 ? h1 : h2 ))+0+0"
convert "$preview.full.png" -crop "$crop" +repage "$preview"
xdotool mousemove --window "$vorschau" 45 24 click 1
sleep 2
import -window root "$view.full.png"
convert "$view.full.png" -crop "$crop" +repage "$view"
SHOOT

(cd "$parts" && HOME="$work" xvfb-run -a -s "-screen 0 1560x800x24" \
  bash "$work/shoot.sh" "$program" "$work/screenshot.png" "$work/preview.png" "$work/view.png")
[ -n "$out" ] || out="$(mktemp -d -t tesslar-pictures.XXXXXX)"
mkdir -p "$out"
cp "$work/screenshot.png" "$out/screenshot.png"
cp "$work/preview.png" "$out/preview.png"
cp "$work/view.png" "$out/view.png"
echo "wrote $out/screenshot.png, $out/preview.png and $out/view.png"
