#!/usr/bin/env bash
# Makes the pictures of the documentation of the pictures from the repository's own parts,
# each by tesslar-convert's picture options as a user would ask for it:
#   studio.png        the ADIS16480 housing in aluminium, studio look, "hoch", 960x720
#   wide.png          the same as a page-wide figure, 1600x600
#   transparent.png   the same on a transparent background with its soft shadow
#   transparent_on_magenta.png  that laid on magenta, to see that no floor shows
#   classic.png       the plain fitted scene of the tray (klassisch), 960x720
#   materials.png     the seven materials of the housing side by side, named
#   turntable.gif     a whole turn of the housing in brass, 36 frames, 320x240
#   thumbnails/       one thumbnail for each sample part, 240x180
#   thumbnails.png    those side by side
#   report_render.png, report_turntable.gif  the README's: the scene as written at
#                     640x480 "hoch", and a whole turn in 36 frames at 320x240
# Usage: scripts/report_pictures.sh TESSLAR_CONVERT [OUT_DIR [STL_FILE [SCENE_OPTION...]]]
# OUT_DIR defaults to a new temporary directory, whose name the script prints; give docs
# to renew the documentation's pictures. STL_FILE defaults to the ADIS16480 housing of
# tests/corpus, TRAY (in the environment) to the tray; the scene options of the README's
# pictures (such as --look studio --material ...) default to --look studio. The parts
# are only read: each is converted in a copy.
set -euo pipefail
converter="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${2:-}"
[ -n "$out" ] || out="$(mktemp -d -t tesslar-pictures.XXXXXX)"
mkdir -p "$out"
out="$(realpath "$out")"
part="$(realpath "${3:-$root/tests/corpus/swstyle_adis16480_spaces_in_name_crlf.STL}")"
tray="$(realpath "${TRAY:-$root/tests/corpus/swstyle_tray_bottom_crlf.STL}")"
shift $(($# < 3 ? $# : 3))
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(--look studio)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Converts the STL file $1 in a directory of its own, named $2, with the options after.
convert_part() {
  local stl="$1" name="$2"
  shift 2
  mkdir -p "$work/$name"
  cp "$stl" "$work/$name/part.stl"
  chmod u+w "$work/$name/part.stl"
  (cd "$work/$name" && "$converter" -q --mesh2 --smooth "$@" part.stl)
}

studio=(--look studio --material aluminium --quality hoch)
convert_part "$part" studio "${studio[@]}" --render "$out/studio.png" --size 960x720
convert_part "$part" wide "${studio[@]}" --render "$out/wide.png" --size 1600x600
convert_part "$part" transparent "${studio[@]}" --transparent --render "$out/transparent.png" \
  --size 960x720
convert "$out/transparent.png" -background magenta -flatten "$out/transparent_on_magenta.png"
convert_part "$tray" classic --render "$out/classic.png" --size 960x720 --quality hoch

materials=(stahl aluminium chrom messing kunststoff gummi glas)
for material in "${materials[@]}"; do
  convert_part "$part" "material-$material" --look studio --material "$material" \
    --quality hoch --render "$work/$material.png" --size 320x240 &
done
wait
# The names in DejaVu Sans where ImageMagick knows it, else in its default font.
font=()
if convert -list font 2>/dev/null | grep -q 'Font: DejaVu-Sans$'; then font=(-font DejaVu-Sans); fi
# Each named as the window lists it.
declare -A noun=([stahl]=Stahl [aluminium]=Aluminium [chrom]=Chrom [messing]=Messing
  [kunststoff]=Kunststoff [gummi]=Gummi [glas]=Glas)
labelled=()
for material in "${materials[@]}"; do
  convert "$work/$material.png" -background white -fill black "${font[@]}" -pointsize 20 \
    label:"${noun[$material]}" -gravity center -append "$work/$material-labelled.png"
  labelled+=("$work/$material-labelled.png")
done
convert "${labelled[@]}" +append "$out/materials.png"

convert_part "$part" turntable --look studio --material messing --turntable "$out/turntable.gif" \
  --frames 36 --size 320x240

mkdir -p "$work/samples"
cp "$root"/samples/*.[sS][tT][lL] "$work/samples/"
chmod u+w "$work"/samples/*
(cd "$work/samples" && "$converter" -q --look studio --material kunststoff --fit-camera \
  --thumbnails "$out/thumbnails" --size 240x180 ./*.[sS][tT][lL])
convert "$out"/thumbnails/*.png +append "$out/thumbnails.png"

convert_part "$part" report "${options[@]}" --render "$out/report_render.png" --size 640x480 \
  --quality hoch
convert_part "$part" report-turn "${options[@]}" --turntable "$out/report_turntable.gif" \
  --frames 36 --size 320x240

echo "wrote the pictures to $out"
for gif in turntable.gif report_turntable.gif; do
  bytes="$(stat -c %s "$out/$gif")"
  if [ "$bytes" -gt 2000000 ]; then
    echo "note: $gif has $bytes bytes, more than 2 MB; a smaller --size or fewer --frames keep the repository lean" >&2
  fi
done
