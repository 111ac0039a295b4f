#!/bin/sh
# Makes the About window's picture from its drawing: a baseline (not
# progressive) JFIF JPEG of 91 x 120 pixels with three colour components.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -e
cd "$(dirname "$0")"
rsvg-convert -w 91 -h 120 singer.svg -o singer-tmp.png
convert singer-tmp.png -background white -flatten -alpha off -colorspace sRGB -type TrueColor \
    -interlace none -sampling-factor 2x2,1x1,1x1 -quality 90 -strip JPEG:singer.jpg
rm -f singer-tmp.png
