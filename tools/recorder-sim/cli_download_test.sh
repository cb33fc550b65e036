#!/usr/bin/env bash
# korvalis-cli download and probes against the simulator, over a real
# QSerialPort on a pseudo-terminal. Usage: cli_download_test.sh SIM CLI
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/script_lib.sh"
sim=$1
cli=$2

start_simulator --stop 517 --vod 6500 --write-trace "$work/expected.raw" --idle-exit 30

# A full download.
start=$(date +%s.%N)
out=$("$cli" download --port "$port" --dir "$work" --name KVcli001 --unit-resistance 10.74 --unit m \
      --comment "Hole 12" 2>"$work/err") || fail "download failed: $(cat "$work/err")"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "download took %.2f s\n", e - s }'
[ "$out" = "$work/KVcli001.kvp" ] || fail "printed '$out'"
grep -q "Korvalis data downloaded successfully." "$work/err" || fail "no success message"
cmp "$work/KVcli001.raw" "$work/expected.raw" || fail "raw file differs from the recorder's test"
for line in "[Settings]" "DataCollector=Korvalis" "Astop=517" "VS7=600" "Unit resistance=10.74" \
            "FileComment=Hole 12" "Length unit for unit resistance=m"; do
  grep -qxF "$line"$'\r' "$work/KVcli001.kvp" || fail "settings file lacks '$line'"
done
"$cli" info "$work/KVcli001.kvp" >/dev/null || fail "korvalis-cli info cannot read the new set"

# A probe of the list in feet: the rigid 322.5 ohms/m probe is 98.29 ohms/ft.
rigid=$("$cli" probes --unit ft | awk -F '\t' '$2 == "98.3 ohms/ft  TRACESTAFF" { print $1 }')
[ -n "$rigid" ] || fail "no 98.3 ohms/ft probe listed"
"$cli" download --port "$port" --dir "$work" --name KVcli003 --probe "$rigid" --unit ft >/dev/null 2>"$work/err" \
  || fail "download with --probe failed: $(cat "$work/err")"
for line in "Unit resistance=98.29" "Length unit for unit resistance=ft"; do
  grep -qxF "$line"$'\r' "$work/KVcli003.kvp" || fail "settings file lacks '$line'"
done

# The same name again is refused and the set stays as it was.
cp "$work/KVcli001.kvp" "$work/before.kvp"
if "$cli" download --port "$port" --dir "$work" --name KVcli001 --unit-resistance 10.74 --unit m 2>"$work/err"; then
  fail "an existing name was accepted"
fi
grep -qF "File exists.  Please use another name." "$work/err" || fail "no message for an existing name"
cmp "$work/KVcli001.kvp" "$work/before.kvp" || fail "the existing set changed"

# A port that does not exist: the help once (the first attempt is silent), status 1, no files.
status=0
"$cli" download --port "$work/no-such-tty" --dir "$work" --name KVcli002 --unit-resistance 10.74 --unit ft \
  2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "a wrong port gave status $status"
[ "$(grep -c "Korvalis not found." "$work/err")" = 1 ] || fail "wrong port: $(cat "$work/err")"
! ls "$work"/KVcli002* 2>/dev/null || fail "a failed download left files"

# The probe list shipped beside the program, as the window shows it.
"$cli" probes --unit ft >"$work/probes"
grep -qxF "2"$'\t'"3.27 ohms/ft  TRACECORD" "$work/probes" || fail "probes: $(cat "$work/probes")"
"$cli" probes >"$work/probes"
[ "$(wc -l <"$work/probes")" = 12 ] || fail "probes: $(cat "$work/probes")"
grep -qxF "12"$'\t'"TRACECORD-KV" "$work/probes" || fail "probes: $(cat "$work/probes")"
echo "ok"
