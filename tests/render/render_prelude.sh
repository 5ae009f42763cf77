# Sourced first by every render test (bash): strict mode, the converter from the first
# argument as $convert, a skip where POV-Ray is missing, a work directory $work removed
# at the end, and one scene's render.
set -euo pipefail
convert="$1"

# ctest's "skipped" status where POV-Ray is not installed.
if ! command -v povray >/dev/null; then
  echo "SKIPPED: povray is not installed (apt-get install povray)"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Renders DIR/scene.pov at a tiny size in DIR; fails, showing POV-Ray's complaint, when
# POV-Ray fails or reports a parse error. "Possible Parse Error: assumed_gamma not
# specified" is a warning about the scene head, not an error.
render_scene() {
  local dir="$1"
  if ! (cd "$dir" && povray +W32 +H24 -D -V +Oscene.png +Iscene.pov >povray.log 2>&1) ||
     grep -v 'Possible Parse Error' "$dir/povray.log" | grep -q -i 'parse error' ||
     [ ! -s "$dir/scene.png" ]; then
    grep -i -B2 -A6 'error' "$dir/povray.log" | head -30
    return 1
  fi
}
