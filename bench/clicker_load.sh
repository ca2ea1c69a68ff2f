#!/usr/bin/env bash
# Load on the LAN clicker server: wrk with 64 connections for 5 s each against
# /health (the baseline), the live-snapshot route and the step route of a
# paired phone, each compared with /health of the same run; then a flood of
# slow request heads during which the phone keeps stepping. A benchmark: it
# prints figures and checks none of them.
#
# Everything runs in a private network namespace (unshare --net
# --map-root-user) where only loopback exists, so the server binds
# 127.0.0.1:17890 and no load reaches a real network. The server is the real
# one, started by the test binary's ClickerLoadBenchServer entry.
#   bench/clicker_load.sh      (QUARN_TESTS_BINARY overrides build/quarn_tests)
# Needs wrk and python3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tests_binary="${QUARN_TESTS_BINARY:-$root/build/quarn_tests}"
connections=64
threads=4
duration_s=5
flood_s=18  # past the server's 15 s allowance for a request head

if [ "${QUARN_CLICKER_BENCH_INSIDE:-}" != 1 ]; then
  command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }
  [ -x "$tests_binary" ] || { echo "no test binary at $tests_binary" >&2; exit 1; }
  exec unshare --net --map-root-user env QUARN_CLICKER_BENCH_INSIDE=1 QUARN_TESTS_BINARY="$tests_binary" "$0" "$@"
fi

PATH="$PATH:/usr/sbin:/sbin" ip link set lo up
work="$(mktemp -d)"
server_pid=""
cleanup() {
  touch "$work/stop"
  if [ -n "$server_pid" ]; then wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

APPDATA="$work/appdata" QUARN_CLICKER_NETNS=plain QUARN_CLICKER_BENCH_DIR="$work" \
  "$tests_binary" --gtest_filter='ClickerLoadBenchServer.*' >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 300); do
  [ -f "$work/status.json" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
[ -f "$work/status.json" ] || { echo "the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

read -r clicker_path present_token device_token < <(python3 "$root/bench/clicker_phone.py" pair "$work/status.json")
base="http://127.0.0.1:17890"

# route label, wrk output file, then wrk's own arguments
run_wrk() {
  local name="$1"; shift
  wrk -t"$threads" -c"$connections" -d"${duration_s}s" --latency "$@" >"$work/$name.txt" 2>&1
  # The server sees the closed connections a moment later; the next run must
  # not meet them at the per-address cap.
  sleep 1
}
requests_per_s() { awk '/^Requests\/sec:/ {print $2}' "$work/$1.txt"; }
p99_ms() {
  awk '$1 == "99%" {
    v = $2
    if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 }
    else if (v ~ /ms$/) { sub(/ms$/, "", v) }
    else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 }
    printf "%.3f", v
  }' "$work/$1.txt"
}
refused() { awk '/Non-2xx or 3xx responses:/ {n = $5} END {print n + 0}' "$work/$1.txt"; }
socket_errors() {
  awk '/Socket errors:/ {gsub(",", ""); n = $4 + $6 + $8 + $10} END {print n + 0}' "$work/$1.txt"
}

run_wrk health "$base/health"
run_wrk live "$base/api/present/$present_token/live"
QUARN_DEVICE_TOKEN="$device_token" run_wrk step -s "$root/bench/clicker_step.lua" "$base$clicker_path/step"

echo "clicker server under wrk: $connections connections, $threads threads, ${duration_s} s per route"
printf '%-26s %12s %10s %14s %14s %9s %9s\n' route "requests/s" "p99 ms" "req/s÷health" "p99÷health" "non-2xx" "sock err"
health_rps="$(requests_per_s health)"
health_p99="$(p99_ms health)"
for row in "health|GET /health" "live|GET /api/present/…/live" "step|POST /c/…/step"; do
  name="${row%%|*}"; label="${row#*|}"
  rps="$(requests_per_s "$name")"; p99="$(p99_ms "$name")"
  awk -v label="$label" -v rps="$rps" -v p99="$p99" -v hr="$health_rps" -v hp="$health_p99" \
      -v refused="$(refused "$name")" -v errors="$(socket_errors "$name")" 'BEGIN {
    printf "%-26s %12.0f %10.3f %14.2f %14.2f %9d %9d\n", label, rps, p99, rps / hr, p99 / hp, refused, errors
  }'
done
echo
python3 "$root/bench/clicker_phone.py" flood "$clicker_path" "$device_token" "$flood_s"

touch "$work/stop"
wait "$server_pid" || { echo "the server entry failed:" >&2; cat "$work/server.log" >&2; }
server_pid=""
echo "step events delivered to the operator window: $(cat "$work/delivered" 2>/dev/null || echo unknown)"
