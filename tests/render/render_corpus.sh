#!/usr/bin/env bash
# Converts every STL file of the shared corpus of real exports, one run per file, and
# renders each scene with POV-Ray: files nobody here wrote must convert and parse.
# Usage: render_corpus.sh TESSLAR_CONVERT CORPUS_DIR
set -euo pipefail
convert="$1"
corpus="$2"

if [ ! -d "$corpus" ]; then
  echo "SKIPPED: no corpus at $corpus"
  exit 77
fi
if ! command -v povray >/dev/null; then
  echo "SKIPPED: povray is not installed (apt-get install povray)"
  exit 77
fi

# Keywords are case-sensitive by design: a solid closed by "ENDSOLID" stays open, and
# POV-Ray rightly refuses the include file. Such files must convert, not render.
convert_only=(numpystl_halfdonut_uppercase_endsolid_lf.stl)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for stl in "$corpus"/*.stl "$corpus"/*.STL; do
  name="$(basename "$stl")"
  dir="$work/${name%.*}"
  mkdir -p "$dir"
  cp "$stl" "$dir/"
  if ! "$convert" -q -o "$dir/scene.pov" "$dir/$name" 2>"$dir/convert.log"; then
    echo "FAILED to convert $name:"; cat "$dir/convert.log"; failed=1; continue
  fi
  if [[ " ${convert_only[*]} " == *" $name "* ]]; then continue; fi
  if ! (cd "$dir" && povray +W32 +H24 -D -V +Oscene.png +Iscene.pov >povray.log 2>&1) ||
     grep -v 'Possible Parse Error' "$dir/povray.log" | grep -q -i 'parse error'; then
    echo "FAILED to render $name:"; grep -i -B2 -A6 'error' "$dir/povray.log" | head -30; failed=1
  fi
done
exit "$failed"
