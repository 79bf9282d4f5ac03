#!/usr/bin/env bash
# Makes docs/screenshot.png the way a user gets there: TALO under Xvfb, the sample photo
# opened through 파일 → 열기 and the Qt file dialog, 실습 → 히스토그램, a repaint
# (a resize), then a picture of the screen. Needs: scripts/setup-deps.sh desktop.
# Usage: docs/make_screenshot.sh [BUILD_DIR]   (inside xvfb-run it uses that display)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1100x24" "$0" "$build"
fi
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config

"$build/app/talo" &
pid=$!
win=$(xdotool search --sync --onlyvisible --name TALO | head -1)
xdotool windowmove "$win" 0 0 windowsize "$win" 1100 1080
sleep 1
xdotool key alt+f; sleep 0.7; xdotool key o; sleep 1.5          # 파일(&F) → 열기(&O)
xdotool type --delay 20 "$root/samples/sunset_1024x683_24bit.bmp"; xdotool key Return; sleep 1.5
xdotool mousemove 248 9 click 1; sleep 0.8                        # 실습
xdotool mousemove 270 31 click 1; sleep 0.8                       # 히스토그램
xdotool windowsize "$win" 1100 1070; sleep 0.5; xdotool windowsize "$win" 1100 1080; sleep 1
import -window root "$work/screen.png"
convert "$work/screen.png" -crop 1100x1080+0+0 +repage -resize 75% -colors 256 PNG8:"$root/docs/screenshot.png"
echo "wrote $root/docs/screenshot.png"
