#!/usr/bin/env bash
# Cold start of the real host under Xvfb to the first frame of the programs list, beside
# `chromium --app` of a plain page, for a first and a later start; prints one table.
#   bench/cold_start.sh [rounds]       (default 5)
# QUARN_HOST_BINARY (default build/quarn) chooses the host; its embedded UI is measured.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QUARN_HOST_BINARY="${QUARN_HOST_BINARY:-$root/build/quarn}"
[ -x "$QUARN_HOST_BINARY" ] || { echo "no host at $QUARN_HOST_BINARY: build it first" >&2; exit 1; }
echo "load before: $(uptime)"
cd "$root/ui"
xvfb-run -a -s "-screen 0 1920x1080x24" npx jiti app/bench/cold-start-bench.ts "$@"
echo "load after: $(uptime)"
