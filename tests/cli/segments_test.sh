#!/usr/bin/env bash
# korvalis-cli fit statistics, segments and diagnose on generated sets.
# Usage: segments_test.sh CLI GEN EXAMPLES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
cli=$1
gen=$2
examples=$3

field() { sed -nE 's/.*"'"$2"'":("[^"]*"|[^,}]*).*/\1/p' <<<"$1"; }
near() { awk -v a="$1" -v b="$2" -v r="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= r * (b < 0 ? -b : b)) }'; }
# The members of each segment, one segment a line.
pieces() { grep -o '{"start[^}]*}' "$work/out"; }
steady_vods() { pieces | grep '"kind":"steady"' | sed -nE 's/.*"vod":([^,]*).*/\1/p'; }
codes() { { grep -o '"code":"[a-z-]*"' "$work/out" || true; } | cut -d'"' -f4 | sort -u | tr '\n' ' '; }

# ---- a two-deck shot: run-up, 6300 m/s, an inert gap, 5600 m/s, cut at 1.3 ms
shot=$("$gen" --dir "$work/gen" --name KVshot --points 2048 --pretrigger 200 --noise 0.5 --spikes 40 \
  --trace 9000-7600@0.15,6300@0.4,0@0.15,5600@0.4 --cut-off 1.3)
expect_status 0 segments "$shot" --graph 1
out=$(cat "$work/out")
vods=$(steady_vods)
[ "$(grep -c . <<<"$(for v in $vods; do near "$v" 6300 0.01 && echo "$v"; done)")" = 1 ] || fail "6300 m/s deck: $out"
[ "$(grep -c . <<<"$(for v in $vods; do near "$v" 5600 0.01 && echo "$v"; done)")" = 1 ] || fail "5600 m/s deck: $out"
near "$(field "$out" cut_off)" 1.3 0.01 || fail "cut_off: $out"
[ "$(field "$out" excluded)" -ge 30 ] || fail "excluded: $out"
pieces | head -n 1 | grep -q '"kind":"flat"' || fail "no baseline first: $out"
# Every segment carries every member, in time order.
for key in start end n vod vod_u95 r2 slope intercept kind; do
  [ "$(pieces | grep -c "\"$key\":")" = "$(pieces | wc -l)" ] || fail "a segment lacks $key: $out"
done
[ "$(pieces | sed -nE 's/.*"start":([^,]*).*/\1/p' | sort -g | tr '\n' ' ')" = \
  "$(pieces | sed -nE 's/.*"start":([^,]*).*/\1/p' | tr '\n' ' ')" ] || fail "segments out of order: $out"

# A window: only what lies in it.
expect_status 0 segments "$shot" --graph 1 --from 0.2 --to 0.5
out=$(cat "$work/out")
[ "$(field "$out" cut_off)" = null ] || fail "cut_off in a window before it: $out"
[ "$(steady_vods | wc -l)" = 1 ] && near "$(steady_vods)" 6300 0.01 || fail "window 0.2-0.5: $out"
near "$(pieces | head -n 1 | sed -nE 's/.*"start":([^,]*).*/\1/p')" 0.2 0.01 || fail "window start: $out"
expect_status 0 segments "$shot" --graph 1 --min-ms 0.3
[ "$(pieces | wc -l)" -le 5 ] || fail "--min-ms 0.3: $(cat "$work/out")"

# A sub-graph's own window, with a removed point left out.
expect_status 0 save-graph "$shot" --graph 1 --from 0.2 --to 0.5 --ymin 0 --ymax 4 --title deck
expect_status 0 segments "$shot" --graph 2
before=$(cat "$work/out")
near "$(pieces | tail -n 1 | sed -nE 's/.*"end":([^,]*).*/\1/p')" 0.5 0.01 || fail "sub-graph window: $before"
n_before=$(pieces | grep '"kind":"steady"' | sed -nE 's/.*"n":([^,]*).*/\1/p')
expect_status 0 remove-point "$shot" --graph 2 --time 0.3
expect_status 0 segments "$shot" --graph 2
n_after=$(pieces | grep '"kind":"steady"' | sed -nE 's/.*"n":([^,]*).*/\1/p')
[ "$n_after" = $((n_before - 1)) ] || fail "removed point still counted: $n_before then $n_after"

# ---- fit's statistics, on a clean shot at 6500 m/s
clean=$("$gen" --dir "$work/gen" --name KVclean --vod 6500 --spikes 0)
expect_status 0 fit "$clean" --graph 1 --from 0.1 --to 0.25
out=$(cat "$work/out")
[ "$(field "$out" n)" = 151 ] || fail "fit n: $out"
near "$(field "$out" vod)" 6500 0.01 && awk -v r="$(field "$out" r2)" 'BEGIN { exit !(r > 0.99 && r <= 1) }' ||
  fail "fit: $out"
for key in rms slope_se vod_u95; do
  awk -v v="$(field "$out" $key)" 'BEGIN { exit !(v > 0) }' || fail "fit $key: $out"
done
expect_status 0 fit "$clean" --graph 1 --from 0.1 --to 0.101
out=$(cat "$work/out")
[ "$(field "$out" n)" = 2 ] && [ "$(field "$out" vod_u95)" = null ] && [ "$(field "$out" slope_se)" = null ] ||
  fail "two-sample fit: $out"

# ---- bad input
expect_status 1 segments "$shot" --graph 1 --from 0.5 --to 0.2
grep -qF -- "--from must not lie after --to" "$work/err" || fail "reversed window: $(cat "$work/err")"
expect_status 1 segments "$shot" --graph 9
grep -qF "Graph 9 does not exist" "$work/err" || fail "unknown graph: $(cat "$work/err")"
for args in "segments $shot --graph 1 --from 0.2" "segments $shot --graph 1 --from x --to 1" \
            "segments $shot --graph 1 --min-ms 0" "segments $shot" "diagnose $shot --graph one"; do
  # shellcheck disable=SC2086
  expect_status 2 $args
  grep -q "usage: korvalis-cli" "$work/err" || fail "no usage for '$args'"
done
expect_status 1 diagnose "$work/none.kvp"

# ---- diagnose: one small set per finding
diagnose_codes() { expect_status 0 diagnose "$1"; codes; }
expect_codes() { # SET WANTED... : each wanted code present
  local set=$1; shift
  local found
  found=$(diagnose_codes "$set")
  for want in "$@"; do grep -qw -- "$want" <<<"$found" || fail "$set: no $want in $(cat "$work/out")"; done
}
expect_codes "$shot" cut-off saturated spikes
expect_codes "$("$gen" --dir "$work/gen" --name KVflat --vod 0 --spikes 0)" no-detonation
expect_codes "$("$gen" --dir "$work/gen" --name KVslow --vod 1500 --spikes 0)" low-vod
expect_codes "$("$gen" --dir "$work/gen" --name KVfast --vod 9800 --spikes 0)" high-vod
expect_codes "$("$gen" --dir "$work/gen" --name KVfull --vod 6500 --spikes 0)" record-full
expect_codes "$("$gen" --dir "$work/gen" --name KVnoisy --vod 6500 --noise 8 --spikes 0)" noisy
# In feet the limits move with the unit: 5000 ft/s (1524 m/s) is slow, 25000 ft/s (7620 m/s) is not fast.
expect_codes "$("$gen" --dir "$work/gen" --name KVslowft --unit ft --vod 5000 --spikes 0)" low-vod
found=$(diagnose_codes "$("$gen" --dir "$work/gen" --name KVfastft --unit ft --vod 25000 --spikes 0)")
! grep -qw high-vod <<<"$found" || fail "25000 ft/s taken for fast: $(cat "$work/out")"
# A record with nothing wrong but its end: only record-full.
[ "$(diagnose_codes "$work/gen/KVfull.kvp")" = "record-full " ] || fail "clean set: $(cat "$work/out")"
grep -q '"severity":"warning"' "$work/out" && grep -q '"graph":1' "$work/out" || fail "finding: $(cat "$work/out")"

# The example sets: no finding that does not apply to them.
cp -r "$examples" "$work/examples"
found=$(diagnose_codes "$work/examples/KV2026Dec001.kvp")
for code in no-detonation low-vod high-vod saturated noisy; do
  ! grep -qw -- "$code" <<<"$found" || fail "KV2026Dec001: $code in $(cat "$work/out")"
done

echo "korvalis-cli segments and diagnose: all checks passed"
