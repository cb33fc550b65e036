#!/usr/bin/env bash
# Edits killed with SIGKILL at random instants: remove-point, move-point,
# save-graph and a spike repair on a scratch set. After each kill the set opens,
# has no partial "Event" section, every edit that exited 0 is there, and what is
# read of graph 2 differs from the last reading only at the points of the edits
# tried since (nothing hidden comes back later).
# Usage: kill_test.sh CLI EXAMPLES_DIR [KILLS]
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
cli=$1
examples=$2
kills=${3:-100}

mkdir "$work/set"
cp "$examples"/KV2026Dec001.* "$work/set/"
set=$work/set/KV2026Dec001.kvp
run save-graph "$set" --graph 1 --from -0.5 --to 0.5 --ymin 0 --ymax 4 --title "Edited"
run save-graph "$set" --graph 1 --from -0.5 --to 0.5 --ymin 0 --ymax 4 --title "Repaired"

# Sample number of each point line of `points`: "sample,value".
reading() { "$cli" points "$set" --graph 2 --budget 100000 | awk -F, 'NR > 1 { printf "%d,%s\n", ($1 + 0.512) * 1000 + 1.5, $2 }'; }
sample_at() { awk -v t="$1" 'BEGIN { printf "%d\n", (t + 0.512) * 1000 + 1.5 }'; }

# Every "Event n" up to the count carries the whole of what a save writes.
check_sections() {
  tr -d '\r' <"$set" | awk -F= '
    /^\[/ { section = substr($0, 2, length($0) - 2); next }
    tolower(section) == "settings" && $1 == "NrEventGraphs" { count = $2 }
    section ~ /^Event[0-9]+$/ { keys[substr(section, 6)] = keys[substr(section, 6)] " " $1 }
    END {
      for (e = 1; e <= count; e++)
        if (keys[e] !~ / EventTitle/ || keys[e] !~ / EventChannelNr/ || keys[e] !~ / Y2/ || keys[e] !~ / NrAnnotations/) {
          print "event " e " is partial:" keys[e]; exit 1
        }
    }' || fail "after kill $1: $(tr -d '\r' <"$set" | awk '/^\[Event/,0')"
}

reading >"$work/before"
done_ok=0 killed=0 window=0 drift=
for n in $(seq "$kills"); do
  t=$(printf '0.%03d' $((RANDOM % 400)))
  case $((RANDOM % 4)) in
    0) args=(remove-point "$set" --graph 2 --time "$t") ;;
    1) args=(move-point "$set" --graph 2 --time "$t" --value "$((RANDOM % 3)).$((RANDOM % 100))") ;;
    2) args=(save-graph "$set" --graph 2 --from 0 --to 0.3 --ymin 0 --ymax 4 --title "Kill $n") ;;
    3) args=(spikes "$set" --graph 3 --from 0 --to 0.4 --repair) ;;
  esac
  "$cli" "${args[@]}" >"$work/edit.out" 2>"$work/edit.err" &
  pid=$!
  sleep "0.$(printf %03d $((RANDOM % 120 + 20)))"
  kill -9 "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  # A process killed before it reported counts as killed even if its edit went in.
  [ "$status" = 137 ] && killed=$((killed + 1))
  [ "$status" = 0 ] && done_ok=$((done_ok + 1))
  [ "$status" = 0 ] || [ "$status" = 137 ] || fail "${args[*]} exited $status: $(cat "$work/edit.err")"

  run info "$set"
  check_sections "$n"
  reading >"$work/after"
  sample=$(sample_at "$t")
  if [ "$status" = 0 ]; then
    case ${args[0]} in
      remove-point) ! grep -q "^$sample," "$work/after" || fail "removal at $t exited 0 but is not there" ;;
      # A removed point stays hidden, moved or not.
      move-point) ! grep -q "^$sample," "$work/before" \
        || awk -F, -v s="$sample" -v v="${args[7]}" '$1 == s && $2 - v < 1e-9 && v - $2 < 1e-9 { found = 1 }
                    END { exit !found }' "$work/after" || fail "move at $t to ${args[7]} exited 0 but is not there" ;;
      save-graph) event=$(grep -o '"event":[0-9]*' "$work/edit.out" | cut -d: -f2)
        grep -q "\"event\":$event,[^}]*\"title\":\"Kill $n\"" "$work/out" || fail "saved graph \"Kill $n\" is missing" ;;
    esac
  fi
  # Only the point this edit aimed at may differ on graph 2.
  changed=$(diff "$work/before" "$work/after" | grep '^[<>]' | cut -c3- | cut -d, -f1 | sort -u || true)
  case ${args[0]} in
    remove-point | move-point) [ -z "$changed" ] || [ "$changed" = "$sample" ] \
      || fail "after kill $n (${args[*]}) these points changed: $changed" ;;
    *) [ -z "$changed" ] || fail "after kill $n (${args[*]}) graph 2 changed at $changed" ;;
  esac
  mv "$work/after" "$work/before"

  # The counters and the point files: a counter 0 with points in its file only
  # between a kill and the next edit, a file of one more point than counted
  # only in the same window (the next edit counts it).
  counted=$(tr -d '\r' <"$set" | awk -F= '/^\[/ { in2 = $0 == "[Event1]" } in2 && $1 == "Removed" { print $2 }')
  stored=$(( $(stat -c %s "$work/set/KV2026Dec001.r01" 2>/dev/null || echo 0) / 4 ))
  if [ "${counted:-0}" != "$stored" ]; then
    if [ "${args[0]}" = remove-point ] && [ "$status" = 137 ] && [ $((stored - ${counted:-0})) = 1 ]; then
      window=$((window + 1))
      drift="${counted:-0}/$stored"
    else
      # Until an edit of that graph takes it up.
      [ "$drift" = "${counted:-0}/$stored" ] || fail "after kill $n (${args[*]}): Removed=${counted:-0} but the file holds $stored"
    fi
  else
    drift=
  fi
done

# One more edit of each kind and the counters agree with the files exactly.
run remove-point "$set" --graph 2 --time 0.45
run move-point "$set" --graph 2 --time 0.46 --value 1.5
counted=$(tr -d '\r' <"$set" | awk -F= '/^\[/ { in2 = $0 == "[Event1]" } in2 && $1 == "Removed" { print $2 }')
[ "$counted" = $(( $(stat -c %s "$work/set/KV2026Dec001.r01") / 4 )) ] || fail "Removed=$counted disagrees with its file"
[ "$(reading | wc -l)" = $((1023 - counted)) ] || fail "graph 2 does not show $counted removed points"
[ ! -e "$set.lock" ] || fail "the lock file stayed after the last edit"
ls -A "$work/set" | grep -v '^KV2026Dec001\.\(kvp\|raw\|[rst][0-9]*\|ml[0-9]*\|mv[0-9]*\|kvp\.lock\)$' \
  && fail "stray files are left in the set's folder"
echo "$kills kills: $killed edits killed, $done_ok finished first, $window killed between a point file and its counter"
