#!/usr/bin/env bash
# Makes docs/report_render.png (the scene as written, 640x480) and
# docs/report_turntable.gif (a whole turn in 36 frames, 320x240) for the README: a part
# of the sample corpus converted and rendered by tesslar-convert's picture options.
# Usage: scripts/report_pictures.sh TESSLAR_CONVERT [STL_FILE [SCENE_OPTION...]]
# STL_FILE defaults to the corpus's ADIS16480 housing (../shared/corpus beside the
# repository). The scene options (such as --look studio --material ...) default to
# --look studio where the converter has it, else to none. The corpus is only read: the
# part is converted in a copy.
set -euo pipefail
converter="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
stl="$(realpath "${2:-$root/../shared/corpus/swstyle_adis16480_spaces_in_name_crlf.STL}")"
shift $(($# < 2 ? $# : 2))
options=("$@")
if [ ${#options[@]} -eq 0 ] && "$converter" --help | grep -q -- '--look'; then
  options=(--look studio)
fi
docs="$root/docs"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$stl" "$work/part.stl"
chmod u+w "$work/part.stl"
cd "$work"
scene=(--mesh2 --smooth --fit-camera "${options[@]}")
"$converter" -q "${scene[@]}" --render render.png --size 640x480 --quality hoch part.stl
"$converter" -q "${scene[@]}" --turntable turntable.gif --frames 36 --size 320x240 part.stl
cp render.png "$docs/report_render.png"
cp turntable.gif "$docs/report_turntable.gif"
bytes="$(stat -c %s turntable.gif)"
echo "wrote $docs/report_render.png and $docs/report_turntable.gif ($bytes bytes)"
if [ "$bytes" -gt 2000000 ]; then
  echo "note: the GIF is larger than 2 MB; a smaller --size or fewer --frames keep the repository lean" >&2
fi
