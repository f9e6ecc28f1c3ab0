#!/usr/bin/env bash
# Draws the application icon: a page of text whose trailing line-break marks
# are swept off by an orange stroke. Renders at 1024 px and scales down.
# Usage: ui/icon/draw_icon.sh  (writes tailsweep-{32,48,128,256}.png here)
set -euo pipefail
cd "$(dirname "$0")"
# Points along the sweeping stroke (a quadratic curve), as "x,y x,y ...".
sweep() {
  awk 'BEGIN { for (i = 0; i <= 24; i++) { t = i / 24; u = 1 - t;
    printf "%d,%d ", u*u*190 + 2*u*t*500 + t*t*800, u*u*800 + 2*u*t*930 + t*t*730 } }'
}
big=$(mktemp --suffix=.png)
trap 'rm -f "$big"' EXIT
convert -size 1024x1024 xc:none \
  -fill '#1f6f8b' -draw 'roundrectangle 40,40 984,984 180,180' \
  -fill '#ffffff' -draw 'path "M 250,150 L 640,150 L 780,290 L 780,700 L 250,700 Z"' \
  -fill '#cfe3ea' -draw 'path "M 640,150 L 640,290 L 780,290 Z"' \
  -fill '#4a5a66' \
  -draw 'roundrectangle 320,280 600,320 20,20' \
  -draw 'roundrectangle 320,380 700,420 20,20' \
  -draw 'roundrectangle 320,480 660,520 20,20' \
  -draw 'roundrectangle 320,580 520,620 20,20' \
  -draw "fill none stroke '#f29c38' stroke-width 80 stroke-linecap round stroke-linejoin round polyline $(sweep)" \
  -fill '#f29c38' \
  -draw 'circle 845,640 880,640' -draw 'circle 880,540 905,540' -draw 'circle 900,460 916,460' \
  "$big"
for size in 32 48 128 256; do
  convert "$big" -filter Lanczos -resize ${size}x${size} -strip "tailsweep-$size.png"
done
