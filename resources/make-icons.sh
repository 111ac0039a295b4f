#!/bin/sh
# Makes the window icon (16 x 16), the program icon (32 x 32) and its double
# size for high-density screens (64 x 64) from the
# drawing quillmere.svg, as PNG for the desktop, as raw 8-bit RGBA pixels
# (row by row, top first) for the program itself, which then sets its icon
# without a PNG decoder at start-up, and as one ICO for the Windows
# executable. Needs rsvg-convert (Debian: librsvg2-bin)
# and ImageMagick's convert.
set -e
cd "$(dirname "$0")"
rsvg-convert -w 16 -h 16 quillmere.svg -o quillmere-16.png
rsvg-convert -w 32 -h 32 quillmere.svg -o quillmere-32.png
rsvg-convert -w 64 -h 64 quillmere.svg -o quillmere-64.png
for size in 16 32 64; do
    convert "quillmere-$size.png" -depth 8 "rgba:quillmere-$size.rgba"
done
convert quillmere-16.png quillmere-32.png quillmere-64.png quillmere.ico
