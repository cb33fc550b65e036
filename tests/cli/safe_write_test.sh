#!/usr/bin/env bash
# A link, a FIFO or a full disk where the set's files are: the commands stop
# with a message and exit 1, and no file (in the set or outside it) changes.
# Usage: safe_write_test.sh CLI EXAMPLES_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
cli=$1
examples=$2

cp -r "$examples" "$work/sets"
set=$work/sets/KV2026Dec001.kvp
base=${set%.kvp}
run save-graph "$set" --graph 1 --from -0.05 --to 0.5 --ymin 0 --ymax 4 --title "Hole 12"
outside=$work/outside.bin
printf 'a file outside the set\n' >"$outside"
outside_sum=$(sha256sum <"$outside")
# The command exits 1 within a few seconds, and says which file is not a regular one.
refused() {
  local file=$1; shift
  local status=0
  timeout 30 "$cli" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] || fail "korvalis-cli $* with $file planted exited $status: $(cat "$work/err")"
  grep -qF "$file is not a regular file" "$work/err" || fail "korvalis-cli $*: no reason given: $(cat "$work/err")"
  [ "$(sha256sum <"$outside")" = "$outside_sum" ] || fail "korvalis-cli $* changed the file outside the set"
}

# ---- point files that are links to a file outside the set
for ext in r01 ml01 mv01; do
  ln -s "$outside" "$base.$ext"
  # The values are read only where the locations file points into them.
  [ "$ext" = mv01 ] || refused "$base.$ext" remove-point "$set" --graph 2 --time 0.101
  refused "$base.$ext" move-point "$set" --graph 2 --time 0.102 --value 0.65
  [ -L "$base.$ext" ] || fail "the link $base.$ext was replaced"
  rm "$base.$ext"
done

# ---- a FIFO in place of a point file or of the graph's stored chart
mkfifo "$base.r01"
refused "$base.r01" points "$set" --graph 2
rm "$base.r01"
mkfifo "$base.plot001"
if "$cli" 2>&1 | grep -q "korvalis-cli render"; then
  timeout 60 "$cli" render "$set" --graph 2 --out "$work/graph.png" --width 300 --height 200 >"$work/out" 2>"$work/err" \
    || fail "render with a FIFO as the stored chart: $(cat "$work/err")"
  # Nor is a picture written through a link.
  ln -s "$outside" "$work/linked.png"
  status=0
  timeout 60 "$cli" render "$set" --graph 2 --out "$work/linked.png" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] && grep -qF "is not a regular file" "$work/err" || fail "render through a link: $status $(cat "$work/err")"
  [ "$(sha256sum <"$outside")" = "$outside_sum" ] || fail "render wrote through a link"
fi
rm "$base.plot001"

# ---- the settings file itself a link
ln -s "$set" "$work/sets/linked.kvp"
refused "$work/sets/linked.kvp" info "$work/sets/linked.kvp"

# ---- a full disk: a small file system mounted in the scratch folder, where
# the test may mount one.
small=$work/small
mkdir "$small"
if mount -t tmpfs -o size=256k tmpfs "$small" 2>/dev/null; then
  trap 'umount -l "$small" 2>/dev/null || true; cleanup' EXIT
  cp "$set" "$base.raw" "$small/"
  small_set=$small/$(basename "$set")
  run remove-point "$small_set" --graph 2 --time 0.101
  snapshot() { (cd "$small" && find . -type f ! -name filler -exec sha256sum {} + | sort); }
  yes 0123456789abcdef >"$small/filler" 2>/dev/null || true
  before=$(snapshot)
  run info "$small_set"
  status=0
  "$cli" remove-point "$small_set" --graph 2 --time 0.2 >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] || fail "remove-point on a full disk exited $status"
  grep -q "No space left on device" "$work/err" || fail "remove-point on a full disk: $(cat "$work/err")"
  status=0
  "$cli" save-graph "$small_set" --graph 1 --from -0.05 --to 0.5 --ymin 0 --ymax 4 --title full \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" != 0 ] || fail "save-graph on a full disk succeeded"
  after=$(snapshot)
  [ "$before" = "$after" ] || fail "a full disk changed the set: $(diff <(echo "$before") <(echo "$after"))"
  [ -z "$(find "$small" -name '.*.part')" ] || fail "temporary files left: $(ls -a "$small")"
else
  echo "full disk case skipped: cannot mount a small file system here"
fi
echo "korvalis-cli: links, FIFOs and a full disk changed nothing"
