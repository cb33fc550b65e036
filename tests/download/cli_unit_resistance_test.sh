#!/usr/bin/env bash
# korvalis-cli set-unit-resistance on a test read from the simulator with the
# wrong probe. Usage: cli_unit_resistance_test.sh SIM CLI EXAMPLES
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
sim=$1
cli=$2
examples=$3

start_simulator --vod 6200 --stop 300 --idle-exit 30

mkdir "$work/sets"
"$cli" download --port "$port" --dir "$work/sets" --name KVwrong --unit-resistance 322.5 --unit m >/dev/null \
  2>"$work/err" || fail "download failed: $(cat "$work/err")"
set=$work/sets/KVwrong.kvp
vod() { "$cli" fit "$set" --graph 1 --from 0.05 --to 0.45 | sed -n 's/.*"vod":\([-0-9.e+]*\).*/\1/p'; }
# within a fraction of the expected value
near() { awk -v a="$1" -v b="$2" -v f="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= f * b) }'; }

wrong=$(vod)
near "$wrong" 206.48 0.005 || fail "the wrong probe measured $wrong m/s"

# Every file of the folder, for the checks that nothing changed.
state() { (cd "$work/sets" && find . -type f -exec sha256sum {} + | sort); }
before=$(state)
for bad in 0 -10.74 nan inf 1e999 ten "" "10.74 ohms"; do
  status=0
  "$cli" set-unit-resistance "$set" --channel 1 --ohms "$bad" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 2 ] || fail "--ohms '$bad' gave status $status"
  [ ! -s "$work/out" ] || fail "--ohms '$bad' printed $(cat "$work/out")"
  grep -q "^usage: korvalis-cli set-unit-resistance SET --channel C --ohms R" "$work/err" \
    || fail "--ohms '$bad': $(cat "$work/err")"
done
status=0
"$cli" set-unit-resistance "$set" --ohms 10.74 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "a missing --channel gave status $status"
[ "$(state)" = "$before" ] || fail "a refused value changed a file"

status=0
"$cli" set-unit-resistance "$set" --channel 2 --ohms 10.74 >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "channel 2 gave status $status"
grep -qF "This data set has no channel 2." "$work/err" || fail "channel 2: $(cat "$work/err")"

out=$("$cli" set-unit-resistance "$set" --channel 1 --ohms 10.74 2>"$work/err") \
  || fail "set-unit-resistance failed: $(cat "$work/err")"
[ -z "$out" ] || fail "set-unit-resistance printed '$out'"
grep -qxF "Unit resistance=10.74"$'\r' "$set" || fail "the key was not written: $(cat "$set")"
right=$(vod)
near "$right" 6200 0.005 || fail "corrected to $right m/s"
near "$right" "$(awk -v w="$wrong" 'BEGIN { printf "%.17g", w * 322.5 / 10.74 }')" 1e-9 \
  || fail "the VOD changed from $wrong to $right, not by 322.5 / 10.74"

# A set whose probe the raw file's settings block gives: refused, nothing changed.
cp "$examples"/KII2026Dec002.* "$work/sets/"
kii=$work/sets/KII2026Dec002.kv2
# An opening for an edit writes its own marks (the write test, the channel
# graph's annotation counter); beyond them the refusal changes nothing.
marks_aside() { (cd "$work/sets" && for f in $(find . -type f | sort); do
  printf '%s ' "$f"; grep -avE '^(Write|NrAnnotations)=' "$f" | sha256sum; done); }
before=$(marks_aside)
status=0
"$cli" set-unit-resistance "$kii" --channel 1 --ohms 10.74 >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "the kv2 set gave status $status"
grep -qF "raw data file" "$work/err" || fail "kv2: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "kv2 printed $(cat "$work/out")"
[ "$(marks_aside)" = "$before" ] || fail "the refusal changed a file"
echo "ok"
