#!/usr/bin/env bash
# Draws the application icon (frontend/assets/icon.ico) with ImageMagick. The icon is committed; run this
# only to change it.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 256x256 xc:none \
  -fill '#0f5f73' -draw 'roundrectangle 8,8 247,247 48,48' \
  -fill none -stroke white -strokewidth 26 -draw 'circle 128,128 128,58' \
  -stroke '#f2b43c' -strokewidth 22 -draw 'line 150,150 206,206' \
  -define icon:auto-resize=48,32,16 frontend/assets/icon.ico
