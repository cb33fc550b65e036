#!/usr/bin/env bash
# korvalis-cli render on copies of the example sets.
# Usage: render_test.sh CLI EXAMPLES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
cli=$1
examples=$2
# A PNG's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

# The sets are copies: rendering may write its pictures beside them.
cp -r "$examples" "$work/examples"
set=$work/examples/KV2026Dec001.kvp

expect_status 0 render "$set" --graph 1 --out "$work/full.png" --width 640 --height 480
[ "$(head -c 8 "$work/full.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "full.png is no PNG"
[ "$(png_size "$work/full.png")" = 640x480 ] || fail "full.png is $(png_size "$work/full.png")"

# The default size, as a vector picture.
expect_status 0 render "$set" --graph 1 --out "$work/full.svg"
grep -q 'viewBox="0 0 1000 700"' "$work/full.svg" || fail "full.svg: $(grep -o 'viewBox="[^"]*"' "$work/full.svg")"

# A placeable metafile starts with its key.
expect_status 0 render "$set" --graph 1 --out "$work/full.wmf" --width 3600 --height 5000
[ "$(head -c 4 "$work/full.wmf" | od -An -tx1 | tr -d ' \n')" = d7cdc69a ] || fail "full.wmf is no placeable metafile"

# A zoom draws other points than the whole record.
expect_status 0 render "$set" --graph 1 --out "$work/zoom.png" --width 640 --height 480 --from 0 --to 0.05
[ "$(png_size "$work/zoom.png")" = 640x480 ] || fail "zoom.png is $(png_size "$work/zoom.png")"
! cmp -s "$work/full.png" "$work/zoom.png" || fail "the zoomed picture is the whole record's"

# A sub-graph without a plot file labels its times in the set's own unit (seconds here);
# rendering only reads, so it writes none.
event=$work/examples/KV2026Dec006.kvp
expect_status 0 render "$event" --graph 2 --out "$work/event.svg" --width 800 --height 600
grep -q '>Time (s)<' "$work/event.svg" || fail "event.svg lacks the X label in seconds"
plot=$work/examples/KV2026Dec006.plot001
[ ! -e "$plot" ] || fail "rendering wrote a plot file"

# With a plot file, its labels and annotations are drawn.
text() { printf '{"text": "%s", "font": {"family": "Arial", "pointSize": 10, "bold": false, "italic": false, "underline": false}, "color": 0}' "$1"; }
cat >"$plot" <<JSON
{"format": "korvalis-chart", "version": 1,
 "mainTitle": $(text Korvalis), "subtitle": $(text "Event 1"),
 "xAxis": {"label": $(text "Time (ms)"), "min": 0, "max": 0.0003},
 "yAxis": {"label": $(text "Distance (m)"), "min": 0, "max": 4},
 "zoomBox": {"xMin": 0, "xMax": 0.0003, "yMin": 0, "yMax": 4},
 "showAnnotations": true,
 "annotations": [{"number": 1, "kind": 0, "x": 0.00005, "y": 0.8, "text": "Stemming ends", "color": 0, "shown": true}],
 "points": {"x": [], "y": []}}
JSON
expect_status 0 render "$event" --graph 2 --out "$work/event.svg" --width 800 --height 600
grep -q 'viewBox="0 0 800 600"' "$work/event.svg" || fail "event.svg is not 800x600"
grep -q '>Stemming ends<' "$work/event.svg" || fail "event.svg lacks the stored annotation"
grep -q '>Time (ms)<' "$work/event.svg" || fail "event.svg lacks the stored X label"

# Refusals: an unknown picture kind and a missing graph fail; half a range is a usage error.
expect_status 1 render "$set" --graph 1 --out "$work/full.gif"
grep -q '\.wmf' "$work/err" || fail "the extension refusal says: $(cat "$work/err")"
[ ! -e "$work/full.gif" ] || fail "a .gif was written"
expect_status 1 render "$set" --graph 99 --out "$work/none.png"
[ ! -e "$work/none.png" ] || fail "a picture of a missing graph was written"
expect_status 2 render "$set" --graph 1 --out "$work/half.png" --from 0
grep -q '^usage: korvalis-cli render' "$work/err" || fail "no usage: $(cat "$work/err")"
echo "render: all passed"
