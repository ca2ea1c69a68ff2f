#!/usr/bin/env bash
# The live show's latency in the real host under Xvfb, each figure beside a floor measured
# in the same run (key road, stored-row road, cold start, Bible search); prints one table.
#   bench/live_latency.sh [steps] [cold starts]      (default 250 and 5)
# QUARN_HOST_BINARY (default build/quarn) and QUARN_UI_DIR (default ui/dist, built when
# missing) choose what is measured; QUARN_BENCH_ONLY=live,cold,bible picks the parts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QUARN_HOST_BINARY="${QUARN_HOST_BINARY:-$root/build/quarn}"
export QUARN_UI_DIR="${QUARN_UI_DIR:-$root/ui/dist}"
[ -x "$QUARN_HOST_BINARY" ] || { echo "no host at $QUARN_HOST_BINARY: build it first" >&2; exit 1; }
[ -f "$QUARN_UI_DIR/index.html" ] || (cd "$root/ui" && npm run --silent build)
echo "load before: $(uptime)"
cd "$root/ui"
xvfb-run -a -s "-screen 0 1920x1080x24" npx jiti live/bench/live-latency-bench.ts "$@"
echo "load after: $(uptime)"
