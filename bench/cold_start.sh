#!/usr/bin/env bash
# Cold start of the real host up to the main page's first script (its first
# bridge call), over several runs, under Xvfb. Needs a built host and UI.
#   bench/cold_start.sh [runs]       (default 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-5}"
figures=()
for i in $(seq "$runs"); do
  data="$(mktemp -d)"; profile="$(mktemp -d)"
  log="$data/host.log"
  APPDATA="$data" QUARN_PROFILE_DIR="$profile" QUARN_TEST_MODE=1 QUARN_BRIDGE_PORT=$((18000 + i)) \
    "$root/build/quarn" 2>"$log" &
  pid=$!
  for _ in $(seq 300); do grep -q "first call from the main page" "$log" && break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  ms="$(sed -n 's/.*first call from the main page after \([0-9]*\) ms.*/\1/p' "$log" | head -1)"
  figures+=("${ms:-none}")
  rm -rf "$data" "$profile"
done
echo "cold start to the main page's first call (ms): ${figures[*]}"
printf '%s\n' "${figures[@]}" | grep -v none | sort -n | awk '{a[NR]=$1} END {if (NR) print "median:", a[int((NR+1)/2)], "ms"}'
