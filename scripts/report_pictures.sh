#!/usr/bin/env bash
# Makes report_render.png (the scene as written, 640x480) and report_turntable.gif (a
# whole turn in 36 frames, 320x240): a part converted and rendered by tesslar-convert's
# picture options, as the documentation shows them.
# Usage: scripts/report_pictures.sh TESSLAR_CONVERT [OUT_DIR [STL_FILE [SCENE_OPTION...]]]
# OUT_DIR defaults to a new temporary directory, whose name the script prints; give docs
# to renew the documentation's pictures. STL_FILE defaults to the ADIS16480 housing of
# tests/corpus. The scene options (such as --look studio --material ...) default to
# --look studio. The part is converted in a copy.
set -euo pipefail
converter="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${2:-}"
[ -n "$out" ] || out="$(mktemp -d -t tesslar-pictures.XXXXXX)"
mkdir -p "$out"
out="$(realpath "$out")"
stl="$(realpath "${3:-$root/tests/corpus/swstyle_adis16480_spaces_in_name_crlf.STL}")"
shift $(($# < 3 ? $# : 3))
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(--look studio)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$stl" "$work/part.stl"
chmod u+w "$work/part.stl"
cd "$work"
scene=(--mesh2 --smooth --fit-camera "${options[@]}")
"$converter" -q "${scene[@]}" --render render.png --size 640x480 --quality hoch part.stl
"$converter" -q "${scene[@]}" --turntable turntable.gif --frames 36 --size 320x240 part.stl
cp render.png "$out/report_render.png"
cp turntable.gif "$out/report_turntable.gif"
bytes="$(stat -c %s turntable.gif)"
echo "wrote $out/report_render.png and $out/report_turntable.gif ($bytes bytes)"
if [ "$bytes" -gt 2000000 ]; then
  echo "note: the GIF is larger than 2 MB; a smaller --size or fewer --frames keep the repository lean" >&2
fi
