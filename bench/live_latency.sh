#!/usr/bin/env bash
# The live show's latency in the real host under Xvfb, each figure beside a floor measured
# in the same run (key road, stored-row road, cold start, Bible search); prints one table.
#   bench/live_latency.sh [steps] [cold starts]      (default 250 and 5)
# QUARN_HOST_BINARY (default build/quarn) and QUARN_UI_DIR (default ui/dist, built when
# missing) choose what is measured; QUARN_BENCH_ONLY=live,cold,bible picks the parts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/ui_bench.sh"
export QUARN_UI_DIR="${QUARN_UI_DIR:-$root/ui/dist}"
[ -f "$QUARN_UI_DIR/index.html" ] || (cd "$root/ui" && npm run --silent build)
run_ui_bench live/bench/live-latency-bench.ts "$@"
