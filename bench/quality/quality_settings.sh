#!/usr/bin/env bash
# Measures the studio's render settings against a reference: each part in stahl and
# glas at 1280x960, rendered once very finely and then with each candidate setting;
# prints a table of the render time and the mean difference from the reference (per
# cent of full scale, ImageMagick's mean absolute error).
# Usage: bench/quality/quality_settings.sh TESSLAR_CONVERT OUT_DIR STL_FILE...
# OUT_DIR keeps the pictures and table.md; the STL files are only read.
set -euo pipefail
converter="$(realpath "$1")"
out="$(realpath -m "$2")"
shift 2
size="${SIZE:-1280x960}"
width="${size%x*}"
height="${size#*x}"
mkdir -p "$out"

# name | POV-Ray's anti-aliasing | declares
candidates=(
  "ref-direct|+A0.02 +AM2 +R4|Tesslar_Quality=1 Tesslar_Light_Samples=33 Tesslar_Light_Adaptive=3"
  "ref-radiosity|+A0.02 +AM2 +R4|Tesslar_Quality=2 Tesslar_Light_Samples=33 Tesslar_Light_Adaptive=3 Tesslar_Radiosity_Count=400 Tesslar_Radiosity_Error=0.25"
  "d1|+A0.3 +AM1 +R2|Tesslar_Quality=0 Tesslar_Light_Samples=3 Tesslar_Light_Adaptive=0"
  "d2|+A0.3 +AM1 +R2|Tesslar_Quality=0 Tesslar_Light_Samples=5 Tesslar_Light_Adaptive=1"
  "n1|+A0.2 +AM2 +R3|Tesslar_Quality=1 Tesslar_Light_Samples=5 Tesslar_Light_Adaptive=1"
  "n2|+A0.1 +AM2 +R3|Tesslar_Quality=1 Tesslar_Light_Samples=9 Tesslar_Light_Adaptive=1"
  "n3|+A0.05 +AM2 +R3|Tesslar_Quality=1 Tesslar_Light_Samples=9 Tesslar_Light_Adaptive=2"
  "h1|+A0.1 +AM2 +R3|Tesslar_Quality=2 Tesslar_Light_Samples=9 Tesslar_Light_Adaptive=1"
  "h2|+A0.03 +AM2 +R5|Tesslar_Quality=2 Tesslar_Light_Samples=17 Tesslar_Light_Adaptive=2"
)

# The mean absolute difference of two pictures, in per cent of full scale.
difference() {
  compare -metric MAE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' |
    awk '{ printf "%.3f", $1 * 100 }'
}
# The share of pixels, in per cent, that differ by more than 3 % of full scale: the
# noise and the edges one sees, which the mean hides on a picture mostly floor.
visibly_different() {
  local pixels
  pixels=$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk '{ print $1 }')
  identify -format "%w %h" "$1" | awk -v p="$pixels" '{ printf "%.2f", 100 * p / ($1 * $2) }'
}

table="$out/table.md"
printf '| part | material | setting | anti-aliasing | declares | seconds | mean difference %% | pixels off by > 3 %% |\n' >"$table"
printf '|---|---|---|---|---|---|---|---|\n' >>"$table"
# One part in one material, all settings one after the other.
measure() {
  local stl="$1" part="$2" material="$3"
  local work="$out/$part-$material"
  mkdir -p "$work"
  cp "$stl" "$work/part.stl"
  chmod u+w "$work/part.stl"
  (cd "$work" && "$converter" -q --look studio --material "$material" --fit-camera \
    -o scene.pov part.stl)
  for candidate in "${candidates[@]}"; do
    IFS='|' read -r name aa declares <<<"$candidate"
    arguments=(+Iscene.pov "+O$name.png" +FN "+W$width" "+H$height" -D -V $aa)
    for declare in $declares; do arguments+=("Declare=$declare"); done
    start=$(date +%s.%N)
    (cd "$work" && povray "${arguments[@]}" >"$name.log" 2>&1)
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    reference="ref-direct"
    case "$name" in h*|ref-radiosity) reference="ref-radiosity" ;; esac
    printf '| %s | %s | %s | %s | %s | %.1f | %s | %s |\n' "$part" "$material" "$name" "$aa" \
      "$declares" "$seconds" "$(difference "$work/$reference.png" "$work/$name.png")" \
      "$(visibly_different "$work/$reference.png" "$work/$name.png")" >>"$work/rows.md"
  done
}

# The combinations side by side (PARALLEL=0 for one after the other): the times are
# comparable within a combination, measured in the same sitting.
for stl in "$@"; do
  part="$(basename "${stl%.*}" | tr ' ' '_')"
  for material in stahl glas; do
    if [ "${PARALLEL:-1}" = 1 ]; then
      measure "$stl" "$part" "$material" &
    else
      measure "$stl" "$part" "$material"
    fi
  done
done
wait
cat "$out"/*/rows.md >>"$table"
cat "$table"
