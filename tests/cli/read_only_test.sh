#!/usr/bin/env bash
# The commands that only read leave every file of a set as it was, contents
# and modification time, on every kind of set.
# Usage: read_only_test.sh CLI EXAMPLES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
cli=$1
examples=$2

cp -r "$examples" "$work/sets"
sets=(KV2026Dec001.kvp KII2026Dec002.kv2 LN2026Dec003.lnr OS2026Dec004.osv PD2026Dec005.pd2
      KV2026Dec006.kvp with-dir-settings/OS2026Dec007.osv)
# A sub-graph with an edited point, so that the event graphs' own files exist too.
run save-graph "$work/sets/KV2026Dec001.kvp" --graph 1 --from -0.05 --to 0.5 --ymin 0 --ymax 4 --title "Hole 12"
run move-point "$work/sets/KV2026Dec001.kvp" --graph 2 --time 0.102 --value 0.65
run remove-point "$work/sets/KV2026Dec001.kvp" --graph 2 --time 0.101

# The file an editing program keeps a sub-graph's drawing in while it saves one.
printf 'saving' > "$work/sets/KV2026Dec001.plot000"

# Path, size, modification time and checksum of every file the sets have now.
snapshot() { (cd "$work/sets" && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
# Old timestamps, so that a rewrite within the same second still shows.
find "$work/sets" -type f -exec touch -d '2020-01-02 03:04:05' {} +
before=$(snapshot)

usage=$("$cli" 2>&1 || true)
has_render=false
grep -q "korvalis-cli render" <<<"$usage" && has_render=true
out=$work/output
mkdir "$out"
for set in "${sets[@]}"; do
  path=$work/sets/$set
  run info "$path"
  graphs=$(grep -o '"graph":[0-9]*' "$work/out" | cut -d: -f2)
  run table "$path" --channel 1
  for g in $graphs; do
    run points "$path" --graph "$g"
    run points "$path" --graph "$g" --from 0 --to 0.2 --budget 50
    # A fit or a spike count may fail on a flat scope trace; only the files matter here.
    "$cli" fit "$path" --graph "$g" --from 0 --to 0.4 >/dev/null 2>&1 || true
    "$cli" spikes "$path" --graph "$g" --from 0 --to 0.4 >/dev/null 2>&1 || true
    "$cli" segments "$path" --graph "$g" >/dev/null 2>&1 || true
    run export "$path" --graph "$g" --from 0 --to 0.1 --type both
    run export-xlsx "$path" --graph "$g" --from 0 --to 0.1 --out "$out/$g.xlsx"
    if $has_render; then run render "$path" --graph "$g" --out "$out/$g.png" --width 300 --height 200; fi
  done
  run diagnose "$path"
done
# One report of every kind of set.
if $has_render; then run report "${sets[@]/#/$work/sets/}" --out "$out/all.pdf" --summary "$out/all.csv"; fi
run probes --unit ft
$has_render || [ -n "${KV_NO_RENDER:-}" ] || fail "korvalis-cli has no render command"

after=$(snapshot)
[ "$before" = "$after" ] || fail "a command that only reads changed the sets: $(diff <(echo "$before") <(echo "$after") | head -20)"
echo "korvalis-cli: the reading commands left every file as it was"
