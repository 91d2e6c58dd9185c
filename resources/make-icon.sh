#!/bin/sh
# Draws the window icon: an accent-coloured rounded tile with a white "Л" whose legs frame
# a play triangle. Run from anywhere; writes loventa.png (256 px) and loventa.ico beside it, and
# the smaller sizes of the desktop's icon theme into icons/. Needs ImageMagick 6 (convert).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 256x256 xc:none \
  -fill '#3daee9' -stroke '#2b8cc0' -strokewidth 4 \
  -draw 'roundrectangle 14,14 242,242 52,52' \
  -fill none -stroke white -strokewidth 26 -draw "stroke-linecap round stroke-linejoin round path 'M 58,194 C 86,188 96,150 100,72 L 186,72 L 186,194'" \
  -fill white -stroke white -strokewidth 6 -draw "stroke-linejoin round polygon 122,118 122,178 168,148" \
  "$tmp/icon.png"

convert "$tmp/icon.png" -strip -depth 8 "$here/loventa.png"
for size in 16 24 32 48 64; do
  convert "$tmp/icon.png" -resize ${size}x${size} -strip "$tmp/icon-$size.png"
done
for size in 16 22 24 32 48 64 128; do
  mkdir -p "$here/icons/${size}x${size}"
  convert "$tmp/icon.png" -resize ${size}x${size} -strip -depth 8 "$here/icons/${size}x${size}/loventa.png"
done
convert "$tmp/icon-16.png" "$tmp/icon-24.png" "$tmp/icon-32.png" "$tmp/icon-48.png" "$tmp/icon-64.png" \
  "$here/loventa.png" "$here/loventa.ico"
