# What the end-to-end scripts share; source it first. It gives a scratch folder
# ($work, removed at exit), fail, and, once $cli names korvalis-cli,
# expect_status and run; with $sim, start_simulator.
set -euo pipefail
export LC_ALL=C
work=$(mktemp -d)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs korvalis-cli; fails unless it exits with the given status. Its output is
# in $work/out and $work/err.
expect_status() {
  local want=$1; shift
  local status=0
  "$cli" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$want" ] || fail "korvalis-cli $* exited $status, not $want: $(cat "$work/err")"
}
run() { expect_status 0 "$@"; }

# Starts the recorder simulator with these options and sets $port to the
# pseudo-terminal it answers on.
start_simulator() {
  "$sim" "$@" >"$work/sim.out" &
  sim_pid=$!
  for _ in $(seq 50); do
    [ -s "$work/sim.out" ] && break
    sleep 0.1
  done
  port=$(head -n 1 "$work/sim.out")
  [ -n "$port" ] || fail "the simulator printed no device"
}
