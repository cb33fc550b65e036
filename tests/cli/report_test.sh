#!/usr/bin/env bash
# set-blast, info's "blast", and report: the PDF read back as text and the
# summary lines checked against segments.
# Usage: report_test.sh CLI EXAMPLES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
cli=$1
examples=$2

cp "$examples"/KV2026Dec001.* "$examples"/KV2026Dec006.* "$work/"
set1=$work/KV2026Dec001.kvp
set2=$work/KV2026Dec006.kvp
blast_of() { run info "$1"; sed -nE 's/.*"blast":(\{[^}]*\}).*/\1/p' "$work/out"; }
sums() { cksum "$work"/KV2026Dec00*.* | sort; }

# ---- blast facts: none yet, then every one, the others of the file as they were
[ "$(blast_of "$set1")" = '{}' ] || fail "a set without facts: $(cat "$work/out")"
cp "$set1" "$work/before.kvp"
run set-blast "$set1" --site "North pit" --blast B-17 --hole H4 --explosive "Emulsion 1.15" --diameter 102 \
  --charge-length 8.5 --primer "400 g booster" --decks 2 --stemming "2.5 m gravel" --probe-type "resistance wire" \
  --operator "A. Field" --date 2026-03-14 --notes "wet hole, pumped"
blast=$(blast_of "$set1")
want='{"site":"North pit","blast":"B-17","hole":"H4","explosive":"Emulsion 1.15","diameter":102,"charge_length":8.5,'
want+='"primer":"400 g booster","decks":"2","stemming":"2.5 m gravel","probe_type":"resistance wire",'
want+='"operator":"A. Field","date":"2026-03-14","notes":"wet hole, pumped"}'
[ "$blast" = "$want" ] || fail "blast after set-blast: $blast"
cmp -s -n "$(stat -c %s "$work/before.kvp")" "$work/before.kvp" "$set1" || fail "other sections changed"
grep -q '^\[Blast\]' "$set1" || fail "no [Blast] section"
# A second edit replaces its key and keeps the rest; an empty value clears a fact.
run set-blast "$set1" --hole H5 --notes ""
blast=$(blast_of "$set1")
[ "$blast" = "$(sed -e 's/"H4"/"H5"/' -e 's/,"notes":"wet hole, pumped"//' <<<"$want")" ] || fail "second edit: $blast"
[ "$(grep -c '^Hole=' "$set1")" = 1 ] || fail "Hole written twice"

# Bad input: a clear message, exit 1, nothing changed.
before=$(sums)
while IFS='|' read -r why message args; do
  eval "set -- $args"
  expect_status 1 set-blast "$set1" "$@"
  grep -qi -- "$message" "$work/err" || fail "$why: $(cat "$work/err")"
  [ "$(sums)" = "$before" ] || fail "$why changed the set"
done <<'CASES'
diameter not a number|not a number|--diameter abc
length with a comma|not a number|--charge-length 8,5 --site X
negative diameter|not a number|--diameter=-3
line break|one line|--notes $'two\nlines'
carriage return|one line|--site $'a\rb'
unknown option|unknown option|--colour red
no fact|at least one|
CASES
expect_status 1 set-blast "$work/missing.kvp" --site X
chmod a-w "$set1"
expect_status 1 set-blast "$set1" --site X
[ "$(sums)" = "$before" ] || fail "set-blast changed a read-only set"
chmod u+w "$set1"
[ ! -e "$work/missing.kvp" ] || fail "set-blast made a set"

# ---- report of two sets
before=$(sums)
run report "$set1" "$set2" --out "$work/r.pdf" --summary "$work/s.csv"
[ "$(sums)" = "$before" ] || fail "report changed a set"
[ "$(head -c 5 "$work/r.pdf")" = "%PDF-" ] || fail "not a PDF"
pdftotext -layout "$work/r.pdf" "$work/r.txt"
text=$(tr -s ' ' <"$work/r.txt")
for want in "VOD test report: KV2026Dec001" "VOD test report: KV2026Dec006" "North pit" "Emulsion 1.15" \
  "Hole diameter 102 mm" "Steady segments" "Diagnostics" "No blast information"; do
  grep -qF "$want" <<<"$text" || fail "the report lacks \"$want\""
done
[ "$(head -n 1 "$work/s.csv")" = "set,hole,graph,start,end,vod,u,r2" ] || fail "summary heading: $(head -n 1 "$work/s.csv")"

# Every steady piece of every VOD graph: in the summary exactly, in the PDF rounded.
expected=0
for set in "$set1" "$set2"; do
  name=$(basename "$set" .kvp)
  hole=$([ "$set" = "$set1" ] && echo H5 || true)
  run info "$set"
  graphs=$(grep -o '"graph":[0-9]*,[^}]*"vod":true' "$work/out" | sed -nE 's/"graph":([0-9]*),.*/\1/p')
  [ -n "$graphs" ] || fail "$name has no VOD graph"
  for g in $graphs; do
    run segments "$set" --graph "$g"
    while read -r start end vod u r2; do
      expected=$((expected + 1))
      line=$(awk -F, -v s="$name" -v g="$g" -v t="$start" '$1 == s && $3 == g && $4 + 0 == t + 0' "$work/s.csv")
      [ -n "$line" ] || fail "no summary line for $name graph $g at $start"
      IFS=, read -r _ h _ _ e v uu r <<<"$line"
      [ "$h" = "$hole" ] || fail "hole of $line"
      awk -v a="$e,$v,$uu,$r" -v b="$end,$vod,$u,$r2" 'BEGIN { split(a, x, ","); split(b, y, ",");
        for (i = 1; i <= 4; i++) if (x[i] + 0 != y[i] + 0) exit 1 }' || fail "summary $line, segments $end $vod $u $r2"
      # U keeps two significant digits below 10 m/s.
      udigits=$(awk -v u="$u" 'BEGIN { print (u < 1 ? 2 : (u < 10 ? 1 : 0)) }')
      rounded=$(printf "%.0f %.${udigits}f %.5f" "$vod" "$u" "$r2")
      grep -qF "$rounded" <<<"$text" || fail "the PDF lacks \"$rounded\" ($name graph $g)"
    done < <(grep -o '{"start[^}]*"kind":"steady"}' "$work/out" | grep -v '"vod":null' |
      sed -nE 's/.*"start":([^,]*),"end":([^,]*),.*"vod":([^,]*),"vod_u95":([^,]*),"r2":([^,]*),.*/\1 \2 \3 \4 \5/p')
  done
done
[ "$expected" -gt 0 ] || fail "the examples have no steady piece"
[ "$(($(wc -l <"$work/s.csv") - 1))" = "$expected" ] || fail "summary has $(wc -l <"$work/s.csv") lines for $expected pieces"

# Usage and failures: nothing written.
printf 'outside\n' >"$work/outside"
ln -s "$work/outside" "$work/link.pdf"
expect_status 1 report "$set1" --out "$work/link.pdf"
[ "$(cat "$work/outside")" = outside ] || fail "report wrote through a link"
expect_status 2 report "$set1"
expect_status 2 report "$set1" --out "$work/r.txt"
expect_status 1 report "$set1" "$work/missing.kvp" --out "$work/r2.pdf"
[ ! -e "$work/r2.pdf" ] || fail "a failed report left a file"
