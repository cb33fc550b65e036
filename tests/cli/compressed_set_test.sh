#!/usr/bin/env bash
# Example sets with their raw files packed by korvalis-rawpacker read exactly
# like the originals through korvalis-cli, which finds the packer on its own:
# in the build tree, and beside it once installed.
# Usage: compressed_set_test.sh PACKER CLI EXAMPLES_DIR BUILD_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
packer=$1
cli=$2
examples=$3
build=$4

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$TMPDIR"
# Only the lookup beside the program may find the packer.
export PATH=/usr/bin:/bin
if command -v korvalis-rawpacker >/dev/null || command -v rawpacker >/dev/null; then
  fail "a packing program on the PATH would hide the lookup under test"
fi

# What korvalis-cli shows of a set: every sample of graph 1 and a line fit.
view() {
  local cli=$1 set=$2
  "$cli" points "$set" --graph 1 || return 1
  "$cli" fit "$set" --graph 1 --from 0 --to 0.4 || return 1
}

for set in KV2026Dec001.kvp KII2026Dec002.kv2 LN2026Dec003.lnr; do
  name=${set%%.*}
  mkdir -p "$work/plain" "$work/packed"
  cp "$examples/$set" "$examples/$name.raw" "$work/plain/"
  cp "$examples/$set" "$work/packed/"
  "$packer" "$examples/$name.raw" "$work/packed/$name.cmp" || fail "$set: packing failed"
  grep -q "^Done=T" "$XDG_CONFIG_HOME/quorvane.ini" || fail "$set: no Done after packing"
  grep -q "^Error=F" "$XDG_CONFIG_HOME/quorvane.ini" || fail "$set: Error after packing"
  sed -i 's/^RawFileCompressed=F/RawFileCompressed=T/' "$work/packed/$set"
  grep -q "^RawFileCompressed=T" "$work/packed/$set" || fail "$set: not marked compressed"

  view "$cli" "$work/plain/$set" >"$work/plain.out" 2>"$work/err" || fail "$set: $(cat "$work/err")"
  view "$cli" "$work/packed/$set" >"$work/packed.out" 2>"$work/err" || fail "$set compressed: $(cat "$work/err")"
  [ "$(wc -l <"$work/plain.out")" -gt 100 ] || fail "$set: too few points"
  cmp -s "$work/plain.out" "$work/packed.out" || fail "$set: the compressed set reads differently"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "$set: expansions left behind: $(ls -A "$TMPDIR")"
done

# A damaged packed file: the set opens without samples, the reason on the
# console, nothing left behind.
head -c 100 "$work/packed/KV2026Dec001.cmp" >"$work/cut.cmp"
mv "$work/cut.cmp" "$work/packed/KV2026Dec001.cmp"
"$cli" points "$work/packed/KV2026Dec001.kvp" --graph 1 >"$work/out" 2>"$work/err" || true
grep -q '"count":0' "$work/out" || fail "a damaged set read: $(head -3 "$work/out")"
grep -q "Error - can't open raw data file.*Err:The packing program failed" "$work/err" "$work/out" ||
  fail "no reason given: $(cat "$work/err" "$work/out")"
[ -z "$(ls -A "$TMPDIR")" ] || fail "a failed expansion left: $(ls -A "$TMPDIR")"

# Installed: the packer lies beside korvalis-cli.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
[ -x "$work/prefix/bin/korvalis-rawpacker" ] || fail "the packer is not installed beside the program"
view "$work/prefix/bin/korvalis-cli" "$work/packed/LN2026Dec003.lnr" >"$work/installed.out" 2>"$work/err" ||
  fail "installed: $(cat "$work/err")"
view "$cli" "$work/plain/LN2026Dec003.lnr" >"$work/plain.out"
cmp -s "$work/plain.out" "$work/installed.out" || fail "the installed program reads the compressed set differently"
echo "compressed sets: all checks passed"
