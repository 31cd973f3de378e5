#!/usr/bin/env bash
# Draws the start-up picture and the six reader pictures of the console (ImageMagick).
# Run once after a change; the PNGs are committed beside this script.
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold

reader() {  # file, label, body colour, slot colour
  convert -size 160x100 xc:'#f4f6f8' \
    -fill "$3" -stroke '#333' -strokewidth 2 -draw 'roundrectangle 14,22 146,82 10,10' \
    -fill "$4" -stroke none -draw 'rectangle 30,34 130,40' \
    -fill '#3c3' -draw 'circle 132,70 136,70' \
    -fill white -font "$font" -pointsize 16 -gravity center -annotate +0+12 "$2" \
    -strip "$1"
}

reader type0.png 'NO READER' '#9aa0a6' '#5f6368'
reader type1.png 'ZAN-MYZ' '#1a73e8' '#0b3d91'
reader type2.png 'ZAN-NOJ' '#188038' '#0b4d1f'
reader type3.png 'ZAN-TOQ' '#d93025' '#7a1610'
reader type4.png 'ZAN-VEQ' '#e37400' '#7a3e00'
reader type5.png 'ZAN-RIJ' '#9334e6' '#4a1577'

convert -size 420x180 gradient:'#0b3d91-#1a73e8' \
  -fill white -stroke none -font "$font" -pointsize 44 -gravity north -annotate +0+28 'ZAN' \
  -pointsize 18 -annotate +0+88 'Card Readers & Dispensers' \
  -fill '#ffffff' -draw 'roundrectangle 150,128 270,162 6,6' \
  -fill '#0b3d91' -draw 'rectangle 162,140 258,146' \
  -strip startup.png
