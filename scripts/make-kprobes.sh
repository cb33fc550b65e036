#!/usr/bin/env bash
# Writes the download window's probe list, kprobes.dat (12-byte entries of
# three little-endian 32-bit integers), from its readable table.
# Usage: make-kprobes.sh [TABLE [OUTPUT]]   (default data/kprobes.txt, data/kprobes.dat)
set -euo pipefail
cd "$(dirname "$0")/.."
table=${1:-data/kprobes.txt}
out=${2:-data/kprobes.dat}

le32() {
  local v=$1
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)) $(((v >> 16) & 255)) $(((v >> 24) & 255))
}

bytes=""
count=0
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  line=${line%%#*}
  read -r kind resistance decimals extra <<<"$line" || true
  [ -z "${kind:-}" ] && continue
  if ! [[ "$kind" =~ ^[1-5]$ && "$resistance" =~ ^[0-9]+$ && "$decimals" =~ ^[0-2]$ && -z "${extra:-}" ]] \
     || [ "$resistance" -le 0 ] || [ "$resistance" -gt 2147483647 ]; then
    echo "$table:$lineno: want 'kind(1-5) hundredths-of-ohms-per-metre decimals(0-2)': $line" >&2
    exit 1
  fi
  bytes+=$(le32 "$kind")$(le32 "$resistance")$(le32 "$decimals")
  count=$((count + 1))
done <"$table"
if [ "$count" -lt 1 ] || [ "$count" -gt 129 ]; then
  echo "$table: $count probes; the window takes 1 to 129" >&2
  exit 1
fi
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
printf "%b" "$bytes" >"$tmp"
sync "$tmp"
mv "$tmp" "$out"
trap - EXIT
echo "$out: $count probes"
