#!/usr/bin/env bash
# Renders the scalable icon as the PNG sizes of the hicolor theme beside it; run it after
# changing tesslar.svg and commit the pictures. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
theme="$(cd "$(dirname "$0")" && pwd)/hicolor"
for size in 48 64 128 256; do
  mkdir -p "$theme/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" "$theme/scalable/apps/tesslar.svg" \
    --output "$theme/${size}x${size}/apps/tesslar.png"
done
