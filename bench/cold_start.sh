#!/usr/bin/env bash
# Cold start of the real host under Xvfb to the first frame of the programs list, beside
# `chromium --app` of a plain page, for a first and a later start; prints one table.
#   bench/cold_start.sh [rounds]       (default 5)
# QUARN_HOST_BINARY (default build/quarn) chooses the host; its embedded UI is measured.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/ui_bench.sh"
run_ui_bench app/bench/cold-start-bench.ts "$@"
