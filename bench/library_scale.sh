#!/usr/bin/env bash
# Every screen at three library sizes (100 songs / 50 programs / 100 media; 1,000 / 500 /
# 2,000; 10,000 / 2,000 / 2,000), seeded through the program's own repositories, in the
# real host under Xvfb; prints one table per size and the sizes side by side with the
# growth from 1,000 to 10,000 songs.
#   bench/library_scale.sh
# QUARN_HOST_BINARY (default build/quarn) and QUARN_UI_DIR (default: the host's embedded
# UI) choose what is measured; QUARN_BENCH_SIZES=0,1,2 picks sizes, QUARN_BENCH_ROUNDS
# (5) rounds per screen, QUARN_BENCH_COLD (3) cold starts per size, QUARN_BENCH_SCREENS
# (cold,programs,songs,media,palette) the groups of screens, QUARN_BENCH_OTHER_HOST a
# second host whose cold starts alternate with this one's, on its own copy of each library.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/ui_bench.sh"
run_ui_bench app/bench/library-scale-bench.ts "$@"
