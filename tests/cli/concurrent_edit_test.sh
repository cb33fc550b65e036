#!/usr/bin/env bash
# Two programs editing one set: 200 point removals in parallel batches with
# sub-graph saves among them. Every edit that exits 0 is in the set; every other
# exits 1 with the in-use message. Then a read-only settings file refuses an
# edit before any point file changes.
# Usage: concurrent_edit_test.sh CLI EXAMPLES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
cli=$1
examples=$2

mkdir "$work/set" "$work/runs"
cp "$examples"/KV2026Dec001.* "$work/set/"
set=$work/set/KV2026Dec001.kvp
run save-graph "$set" --graph 1 --from -0.5 --to 0.5 --ymin 0 --ymax 4 --title "Shared"
in_use="The data set is in use by another program."

# Sample k (from 1) lies at (k - 513) us; points prints its time in ms.
sample_of() { awk -F, 'NR > 1 { printf "%d\n", ($1 + 0.512) * 1000 + 1.5 }'; }

batches=10 per_batch=20
for b in $(seq 0 $((batches - 1))); do
  for i in $(seq 0 $((per_batch - 1))); do
    k=$((b * per_batch + i))
    ( status=0; "$cli" remove-point "$set" --graph 2 --time "$(printf '0.%03d' "$k")" \
        >"$work/runs/rp$k.out" 2>"$work/runs/rp$k.err" || status=$?; echo $status >"$work/runs/rp$k.rc" ) &
    if [ $((i % 10)) = 5 ]; then
      ( status=0; "$cli" save-graph "$set" --graph 2 --from 0 --to 0.3 --ymin 0 --ymax 4 --title "Save $k" \
          >"$work/runs/sg$k.out" 2>"$work/runs/sg$k.err" || status=$?; echo $status >"$work/runs/sg$k.rc" ) &
    fi
  done
  wait
done

run points "$set" --graph 2 --budget 100000
sample_of <"$work/out" >"$work/left"
removed=0 refused=0
for rc in "$work"/runs/*.rc; do
  name=$(basename "$rc" .rc)
  case $(cat "$rc") in
    0) ;;
    1) [ "$(cat "$work/runs/$name.err")" = "$in_use" ] || fail "$name: $(cat "$work/runs/$name.err")"
       refused=$((refused + 1)); continue ;;
    *) fail "$name exited $(cat "$rc"): $(cat "$work/runs/$name.err")" ;;
  esac
  if [[ $name == rp* ]]; then
    k=${name#rp}
    ! grep -qx "$((k + 513))" "$work/left" || fail "removal of sample $((k + 513)) exited 0 but the point is still there"
    removed=$((removed + 1))
  fi
done
[ "$(grep -c . "$work/left")" = $((1023 - removed)) ] || fail "$(grep -c . "$work/left") points left after $removed removals"
counter=$(awk -F= '/^\[/ { in1 = $0 ~ /^\[Event1\]/ } in1 && $1 == "Removed" { print $2 }' "$set" | tr -d '\r')
[ "$counter" = "$removed" ] || fail "the Removed counter is $counter, not $removed"

# Each save that exited 0 has its own event graph with its title.
run info "$set"
saved=0
for out in "$work"/runs/sg*.out; do
  [ "$(cat "${out%.out}.rc")" = 0 ] || continue
  event=$(grep -o '"event":[0-9]*' "$out" | cut -d: -f2)
  title="Save $(basename "$out" .out | tr -d sg)"
  grep -q "\"event\":$event,[^}]*\"title\":\"$title\"" "$work/out" || fail "saved graph \"$title\" (event $event) is missing"
  echo "$event" >>"$work/events"
  saved=$((saved + 1))
done
[ "$(sort -u "$work/events" | wc -l)" = "$saved" ] || fail "two saves took one event number"
tr -d "\r" <"$set" | grep -qx "NrEventGraphs=$((saved + 1))" || fail "NrEventGraphs is not $((saved + 1))"
echo "$removed removals and $saved saves went in, $refused edits were refused as in use"

# A read-only settings file: the edit is refused and no point file changes.
sums=$(cd "$work/set" && sha256sum KV2026Dec001.r* KV2026Dec001.m* 2>/dev/null || true)
chmod a-w "$set"
expect_status 1 remove-point "$set" --graph 2 --time 0.3
grep -q "read-only" "$work/err" || fail "a read-only set gave: $(cat "$work/err")"
expect_status 1 move-point "$set" --graph 2 --time 0.3 --value 1
[ "$(cd "$work/set" && sha256sum KV2026Dec001.r* KV2026Dec001.m* 2>/dev/null || true)" = "$sums" ] \
  || fail "a refused edit changed a point file"
chmod u+w "$set"
echo "ok"
