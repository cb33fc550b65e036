#!/usr/bin/env bash
# korvalis-cli on the example sets and on generated ones, end to end.
# Usage: cli_test.sh CLI GEN EXAMPLES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
cli=$1
gen=$2
examples=$3

# The value of a member of a flat JSON object (strings keep their quotes).
field() { sed -nE 's/.*"'"$2"'":("[^"]*"|[^,}]*).*/\1/p' <<<"$1"; }
lines() { wc -l <"$work/out" | tr -d ' '; }

# ---- info on every example kind
cp -r "$examples" "$work/examples"
for set in KV2026Dec001.kvp KII2026Dec002.kv2 LN2026Dec003.lnr OS2026Dec004.osv PD2026Dec005.pd2 \
           KV2026Dec006.kvp with-dir-settings/OS2026Dec007.osv; do
  expect_status 0 info "$work/examples/$set"
  out=$(cat "$work/out")
  [ "$(field "$out" kind)" = "\"${set##*.}\"" ] || fail "$set: kind in $out"
  [ "$(field "$out" read_only)" = false ] || fail "$set: read_only in $out"
  [ "$(field "$out" points_per_channel)" -gt 0 ] || fail "$set: no points in $out"
done
expect_status 0 info "$work/examples/KV2026Dec006.kvp"
out=$(cat "$work/out")
[ "$(field "$out" time_units)" = '"s"' ] || fail "KV2026Dec006: time units in $out"
# Event 2 is marked deleted: channel 1, events 1 and 3.
[ "$(grep -o '"section":"[A-Za-z0-9]*"' <<<"$out" | tr '\n' ' ')" = \
  '"section":"Channel1" "section":"Event1" "section":"Event3" ' ] || fail "KV2026Dec006 graphs: $out"

# ---- a generated Korvalis set: 1024 samples at 1 us, 512 before the trigger, no noise
set=$("$gen" --dir "$work/gen" --name KVtest --vod 6500 --noise 0 --spikes 0)
[ -f "$set" ] || fail "the generator wrote no set"

expect_status 0 points "$set" --graph 1
head=$(head -n 1 "$work/out")
[ "$(field "$head" count)" = 1023 ] && [ "$(field "$head" decimated)" = false ] || fail "whole record: $head"
[ "$(lines)" = 1024 ] || fail "whole record: $(lines) lines"
expect_status 0 points "$set" --graph 1 --budget 100
head=$(head -n 1 "$work/out")
[ "$(field "$head" decimated)" = true ] && [ "$(field "$head" count)" -le 100 ] || fail "budget 100: $head"
[ "$(lines)" = $(( $(field "$head" count) + 1 )) ] || fail "budget 100: $(lines) lines"
# Samples 512 to 522 and the one after, as a zoom plots them.
expect_status 0 points "$set" --graph 1 --from 0 --to 0.01
head=$(head -n 1 "$work/out")
[ "$(field "$head" count)" = 12 ] || fail "window: $head"
[ "$(sed -n 2p "$work/out" | cut -d, -f1)" = 0 ] || fail "window starts at $(sed -n 2p "$work/out")"

expect_status 0 fit "$set" --graph 1 --from 0.45 --to 0.05
out=$(cat "$work/out")
[ "$(field "$out" success)" = true ] && [ "$(field "$out" vod_units)" = '"m/s"' ] || fail "fit: $out"
awk -v v="$(field "$out" vod)" 'BEGIN { exit !(v > 6500 * 0.995 && v < 6500 * 1.005) }' || fail "VOD: $out"
expect_status 0 fit "$set" --graph 1 --from 0.1 --to 0.1
[ "$(field "$(cat "$work/out")" success)" = false ] || fail "a one-sample fit: $(cat "$work/out")"

# ---- sub-graphs: saved, listed, reopened, deleted
expect_status 0 save-graph "$set" --graph 1 --from -0.05 --to 0.5 --ymin 0 --ymax 4 --title "Hole 12"
[ "$(cat "$work/out")" = '{"graph":2,"event":1}' ] || fail "save-graph: $(cat "$work/out")"
expect_status 0 info "$set"
grep -qF '{"graph":2,"section":"Event1","event":1,"channel":1,"vod":true,"y_units":"m","title":"Hole 12"}' \
  "$work/out" || fail "the new graph is not listed: $(cat "$work/out")"
for line in "[Event1]" "StartTimeInMilliSec=-0.05" "EndTimeMilliSec=0.5" "YS=T" "Y1=0" "Y2=4" "EventTitle=Hole 12"; do
  grep -qxF "$line"$'\r' "$set" || fail "the settings file lacks '$line'"
done

# ---- spikes on a generated set with spikes: count, repair, count again
spiky=$("$gen" --dir "$work/gen" --name KVspiky --vod 6200 --spikes 3)
expect_status 0 save-graph "$spiky" --graph 1 --from -0.5 --to 0.5 --ymin 0 --ymax 4 --title spikes
expect_status 0 spikes "$spiky" --graph 2 --from 0 --to 0.5
count=$(field "$(cat "$work/out")" count)
[ "$count" -ge 3 ] || fail "spikes: $(cat "$work/out")"
expect_status 0 spikes "$spiky" --graph 2 --from 0 --to 0.5 --repair
[ "$(cat "$work/out")" = "{\"count\":$count,\"repaired\":$count}" ] || fail "repair: $(cat "$work/out")"
expect_status 0 spikes "$spiky" --graph 2 --from 0 --to 0.5
[ "$(cat "$work/out")" = '{"count":0,"repaired":0}' ] || fail "after the repair: $(cat "$work/out")"
expect_status 1 spikes "$spiky" --graph 1 --from 0 --to 0.5 --repair
grep -qF "This function can not be used with an Original graph." "$work/err" || fail "channel graph repaired"

# ---- exports of samples 612 to 615 of the sub-graph, then with a point moved and one removed
expect_status 0 export "$set" --graph 2 --from 0.1 --to 0.103
[ "$(lines)" = 4 ] && grep -qE '^0\.1,[0-9.]+'$'\r''$' "$work/out" || fail "export: $(od -c "$work/out" | head)"
[ "$(grep -c $'\r$' "$work/out")" = 4 ] || fail "export lines do not end in CR LF"
expect_status 0 export "$set" --graph 2 --from 0.103 --to 0.1 --type time
[ "$(tr -d '\r' <"$work/out" | tr '\n' ' ')" = "0.1 0.101 0.102 0.103 " ] || fail "times: $(cat "$work/out")"
expect_status 0 move-point "$set" --graph 2 --time 0.102 --value 7.5
expect_status 0 remove-point "$set" --graph 2 --time 0.101
expect_status 0 export "$set" --graph 2 --from 0.1 --to 0.103 --type value
[ "$(lines)" = 3 ] && [ "$(sed -n 2p "$work/out")" = $'7.5\r' ] || fail "edited values: $(cat "$work/out")"
expect_status 0 export-xlsx "$set" --graph 2 --from 0.1 --to 0.103
book=$(cat "$work/out")
[ "$(head -c 2 "$book")" = PK ] || fail "export-xlsx wrote no workbook: $book"
expect_status 0 export "$set" --graph 2 --from 0.1 --to 0.103 --file
file=$(cat "$work/out")
[ "$file" = "$work/gen/KVtest_Ch1G02.txt" ] || fail "data file path: $file"
[ "$(sed -n 2p "$file")" = $'0.1020,7.500000\r' ] || fail "data file: $(cat "$file")"
expect_status 2 export "$set" --graph 2 --from 0.1 --to 0.103 --all-channels
expect_status 0 export "$work/examples/OS2026Dec004.osv" --graph 2 --from 0.1 --to 0.103 --file --all-channels
file=$(cat "$work/out")
[ "$file" = "$work/examples/OS2026Dec004_AllChG02.txt" ] || fail "all-channel file path: $file"
[ "$(head -n 1 "$file")" = $'Time (ms),Ch1 Distance (m),Ch2 Voltage (V)\r' ] &&
  [ "$(wc -l <"$file")" = 5 ] || fail "all-channel file: $(cat "$file")"
expect_status 1 remove-point "$set" --graph 1 --time 0.1
grep -qF "Save as a Sub-Graph and try again." "$work/err" || fail "point removed on a channel graph"

expect_status 0 delete-graph "$set" --graph 2
expect_status 0 info "$set"
[ "$(grep -o '"graph":' "$work/out" | wc -l)" = 1 ] || fail "deleted graph still listed: $(cat "$work/out")"

# ---- usage errors exit 2 with the usage; failures exit 1 with a message
for args in "" "fit" "fit $set --graph 1 --from 0" "fit $set --graph one --from 0 --to 1" \
            "points $set --graph 1 --to 1" "export $set --graph 1 --from 0 --to 1 --type all" \
            "info $set --graph 1" "spikes $set $set --graph 1 --from 0 --to 1" "nosuchcommand"; do
  # shellcheck disable=SC2086
  expect_status 2 $args
  grep -q "usage: korvalis-cli" "$work/err" || fail "no usage for '$args'"
done
# The commands that need more libraries run in the companion beside korvalis-cli.
expect_status 2 export-xlsx "$set" --graph 1
grep -q "usage: korvalis-cli export-xlsx" "$work/err" || fail "export-xlsx usage: $(cat "$work/err")"
grep -qF "korvalis-cli export-xlsx SET --graph G" <("$cli" 2>&1) || fail "the usage lacks export-xlsx"
mkdir "$work/alone" && cp "$cli" "$work/alone/"
status=0; "$work/alone/korvalis-cli" export-xlsx "$set" --graph 1 --from 0 --to 1 > "$work/out" 2> "$work/err" || status=$?
[ "$status" = 1 ] && grep -qF "needs korvalis-cli-companion beside korvalis-cli" "$work/err" ||
  fail "without its companion: status $status, $(cat "$work/err")"
status=0; "$(dirname "$cli")/korvalis-cli-companion" > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "the companion alone: status $status"
expect_status 1 info "$work/none.kvp"
grep -qF "File not found: $work/none.kvp" "$work/err" || fail "missing set: $(cat "$work/err")"
expect_status 1 fit "$set" --graph 7 --from 0 --to 1
grep -qF "Graph 7 does not exist" "$work/err" || fail "unknown graph: $(cat "$work/err")"
rm "${set%.kvp}.raw"
expect_status 1 info "$set"
grep -qF "Error 3 : Graphs not shown." "$work/err" || fail "missing raw file: $(cat "$work/err")"

echo "korvalis-cli: all checks passed"
