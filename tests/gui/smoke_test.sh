#!/usr/bin/env bash
# The program on a virtual display, driven as a person would drive it: an
# example set opened from the open dialog's Examples folder, the wheel zooming
# in on the trace, a VOD measured from two points picked on the trace, and the
# Results panel read back through its Copy button and the clipboard.
#
#   smoke_test.sh PROGRAM [SCREENSHOT_FOLDER]
#
# Exits 77 (skipped) when a tool it needs is missing. With a screenshot folder
# it keeps a picture of every step there, and always one of a failure.
set -euo pipefail

program=$(realpath "$1")
shots=${2:+$(realpath -m "$2")}
self=$(realpath "$0")

for tool in xvfb-run xdotool xclip import convert openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 77
  fi
done

if [ -z "${KV_SMOKE_INSIDE:-}" ]; then
  KV_SMOKE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x900x24" "$self" "$program" ${shots:+"$shots"}
fi

scratch=$(mktemp -d)
app=""
wm=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A fresh home: no settings, folders or examples from an earlier run.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
[ -n "$shots" ] && mkdir -p "$shots"

step=0
shot() {
  step=$((step + 1))
  [ -n "$shots" ] && import -window root "$shots/$(printf '%02d' "$step")-$1.png" || true
}
# To stderr: it may run inside a command substitution, which set -e ends.
fail() {
  {
    echo "FAIL: $*"
    echo "--- windows"
    xdotool search --name . getwindowname %@ 2>/dev/null || true
    echo "--- program output"
    cat "$scratch/program.log" || true
  } >&2
  if [ -n "$shots" ]; then import -window root "$shots/failure.png" || true; fi
  exit 1
}

# The id of the first visible window whose name matches, waiting up to 60 s.
window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$app" 2>/dev/null || fail "the program ended while waiting for \"$1\""
    sleep 0.2
  done
  fail "no window \"$1\""
}

gone() {
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  fail "window \"$1\" stays open"
}

# Where the trace crosses column x of the main window: the topmost pixel of the
# curve's blue (downward spikes lie below it), skipping the toolbar and captions.
trace_row() {
  convert "$scratch/main.png" -crop "1x$((height * 3 / 4))+$1+$((height / 5))" +repage txt:- |
    sed -n 's/^0,\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
    awk -v top=$((height / 5)) '!found && $4 > 120 && $4 > $2 + 80 && $4 > $3 + 40 { print $1 + top; found = 1 }'
}

capture_main() {
  # The cross-hair follows the mouse: park it on the menu bar first.
  xdotool mousemove --window "$main" 5 5
  sleep 0.5
  import -window "$main" "$scratch/main.png"
}

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$program" >"$scratch/program.log" 2>&1 &
app=$!

main=$(window '^Korvalis$')
sleep 1
shot start
eval "$(xdotool getwindowgeometry --shell "$main")"
width=$WIDTH
height=$HEIGHT

# The open dialog, at the examples the program copies into its data folder.
xdotool windowactivate --sync "$main" key alt+a
dialog=$(window '^Choose Korvalis file$')
sleep 0.5
xdotool key alt+e
sleep 1
shot examples
# The first set of the file list (right of the folder tree, under the path).
xdotool mousemove --window "$dialog" 460 53 click 1
sleep 0.5
xdotool key alt+o
gone '^Choose Korvalis file$'
note=$(window 'Message')
shot opened
xdotool windowactivate --sync "$note" key Return
gone 'Message'
sleep 1

# Zoom in with the wheel on the trace, three quarters of the way across.
capture_main
zoom_x=$((width * 3 / 4))
zoom_y=$(trace_row "$zoom_x")
[ -n "$zoom_y" ] || fail "no trace at column $zoom_x"
xdotool mousemove --window "$main" "$zoom_x" "$zoom_y"
for _ in 1 2 3; do
  xdotool click 4
  sleep 0.3
done
sleep 1
shot zoomed

# Analyze > Calculate VOD (From 2 Points): the seventh item of the menu.
capture_main
x1=$((width * 45 / 100))
x2=$((width * 85 / 100))
y1=$(trace_row "$x1")
y2=$(trace_row "$x2")
[ -n "$y1" ] && [ -n "$y2" ] || fail "no trace at columns $x1 and $x2 after zooming"
[ "$y2" -lt "$y1" ] || fail "the trace does not rise between the picked columns ($y1, $y2)"
xdotool key alt+a
sleep 0.5
xdotool key Down Down Down Down Down Down Return
note=$(window 'Message')
shot measure
xdotool windowactivate --sync "$note" key Return
gone 'Message'
sleep 0.5
xdotool mousemove --window "$main" "$x1" "$y1" click 1
sleep 0.7
xdotool mousemove --window "$main" "$x2" "$y2" click 1
sleep 1.5
shot measured

# The Results panel's Copy button, at the bottom right of the main window.
printf '' | xclip -selection clipboard
xdotool mousemove --window "$main" $((width - 42)) $((height - 17)) click 1
sleep 1
shot copied
results=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
echo "--- Results panel"
echo "$results"
head -1 <<<"$results" | grep -q $'^Graph\tMethod\tTime range\tPoints used\tValue' || fail "no Results heading on the clipboard"
row=$(grep $'\tVOD from 2 points\t' <<<"$results" | head -1 || true)
[ -n "$row" ] || fail "no VOD row in the Results panel"
IFS=$'\t' read -r graph method range points value _ <<<"$row"
[ "$graph" = "KV2026Dec001 - Channel 1" ] || fail "the row is of \"$graph\""
[ "$points" = "2" ] || fail "points used: $points"
vod=${value% m/s}
awk -v v="$vod" 'BEGIN { exit !(v > 1000 && v < 10000) }' || fail "VOD \"$value\" is not a detonation's"
echo "PASS: $range, $value"
