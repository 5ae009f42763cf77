#!/usr/bin/env bash
# Converts every STL file of a directory, one run per file, and renders each scene with
# POV-Ray: whatever the file holds, the scene must parse. EXPECTED_STATUS is what the
# converter must exit with for every file: 0 for sound files, 1 for damaged ones, whose
# warning must then name the file and say what is wrong; a damaged file without a
# triangle writes no include and leaves no scene to render. OPTIONS are given to every
# conversion. A directory without STL files fails the test.
# Usage: render_each.sh TESSLAR_CONVERT STL_DIR EXPECTED_STATUS [OPTION...]
source "$(dirname "$0")/render_prelude.sh" || exit 1
stl_dir="$2"
expected="$3"
options=("${@:4}")

shopt -s nullglob
stls=("$stl_dir"/*.stl "$stl_dir"/*.STL)
if [ ${#stls[@]} -eq 0 ]; then
  echo "FAILED: no STL files at $stl_dir"
  exit 1
fi
failed=0
for stl in "${stls[@]}"; do
  name="$(basename "$stl")"
  dir="$work/${name%.*}"
  mkdir -p "$dir"
  cp "$stl" "$dir/"
  status=0
  "$convert" -q "${options[@]}" -o "$dir/scene.pov" "$dir/$name" 2>"$dir/convert.log" ||
    status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAILED: $name converted with status $status, not $expected:"; cat "$dir/convert.log"
    failed=1; continue
  fi
  if [ "$expected" -eq 1 ] &&
     ! grep -q -E "^tesslar-convert: Datei $dir/$name (ist fehlerhaft:|ist keine STL-Datei|hat |kündigt )" \
       "$dir/convert.log"; then
    echo "FAILED: no warning for $name:"; cat "$dir/convert.log"; failed=1
  fi
  if [ "$expected" -eq 1 ] && [ ! -e "$dir/scene.pov" ]; then
    if compgen -G "$dir/*.inc" >/dev/null; then
      echo "FAILED: $name wrote an include but no scene"; failed=1
    fi
    continue
  fi
  render_scene "$dir" || { echo "FAILED to render $name"; failed=1; }
done
exit "$failed"
