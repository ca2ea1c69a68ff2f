#!/usr/bin/env bash
# Sets up and builds Quarn, then runs every test suite: host unit and
# integration tests (GoogleTest), UI tests (Vitest) and end-to-end tests
# (Playwright on Chromium, against the real host under Xvfb), the host units
# that read outside input again under AddressSanitizer and UBSan, and every
# fuzz target over its committed corpus.
# Ends with one line: "N passed, N failed".
#
# Suites that do not compete for the same thing run side by side: the host
# suite beside the UI checks and unit tests, then the end-to-end tests (which
# mostly wait on their windows) and the kill -9 run. The sanitized and fuzz
# builds start at once beside all of these, at the lowest priority, so they
# take only the time the others leave idle. Each suite's output is printed
# whole when it ends.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh" || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }

# GTK dialogs under test would otherwise try to reach a desktop settings service.
export GSETTINGS_BACKEND=memory
results="$root/build/test-results"
logs="$root/build/test-logs"
rm -rf "$results" "$logs" && mkdir -p "$results" "$logs"
jobs_for_builds="$(nproc)"
# QUARN_CI (.ci/run): line tables instead of full debug info, as in setup.sh.
ci_flags=()
[ -n "${QUARN_CI:-}" ] && ci_flags=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                                    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
status=0

# A suite that ended without a result file of its own (it crashed or a
# sanitizer stopped it) counts as one failure.
record_failure() { echo '{"numPassedTests":0,"numFailedTests":1}' > "$results/$1.json"; }

# Runs one suite in the background with its output in a log; `finish` waits
# for it and prints the log.
declare -A suite_pids=()
start() {
  local name="$1"; shift
  ( "$@" ) >"$logs/$name.log" 2>&1 &
  suite_pids[$name]=$!
}
finish() {
  local name="$1"
  wait "${suite_pids[$name]}" || status=1
  cat "$logs/$name.log"
}

host_suite() {
  echo "== host tests"
  xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/quarn_tests" --gtest_output="json:$results/host.json"
}

ui_suite() {
  local rc=0
  echo "== UI checks"
  (cd ui && npm run --silent check) || { rc=1; record_failure ui-check; }
  echo "== UI tests"
  (cd ui && npx vitest run --reporter=default --reporter=json --outputFile="$results/ui.json") || rc=1
  return $rc
}

e2e_suite() {
  echo "== end-to-end tests"
  (cd ui && QUARN_HOST_BINARY="$root/build/quarn" xvfb-run -a -s "-screen 0 1920x1080x24" \
      npx vitest run --config vitest.e2e.config.ts --reporter=default --reporter=json \
      --outputFile="$results/e2e.json")
}

# The short form of bench/kill_campaign.py: a few SIGKILLs of the real host
# during the backup at start, during a restore at start, and during media
# uploads and song and program writes from the page (these two in one run,
# which builds their page once); then one kill each during the Bible index
# build, a deck save with pictures and a PowerPoint import.
kill_suite() {
  echo "== kill -9 (short)"
  local passed=0 failed=0 group kills scenarios
  for group in "3 backup" "3 restore" "3 media sqlwrite" "1 bible deck pptx"; do
    kills=${group%% *}
    scenarios=${group#* }
    # shellcheck disable=SC2046  # one --scenario per word
    if xvfb-run -a -s "-screen 0 1920x1080x24" python3 "$root/bench/kill_campaign.py" \
        --kills "$kills" --media-mb 16 $(printf -- '--scenario %s ' $scenarios) --host "$root/build/quarn"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
    fi
  done
  echo "{\"numPassedTests\":$passed,\"numFailedTests\":$failed}" > "$results/kill.json"
  [ $failed -eq 0 ]
}

sanitized_suite() {
  echo "== sanitized host tests (ASan + UBSan)"
  local build="$root/build-asan"
  if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
           "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
           -DQUARN_SANITIZE=address,undefined >/dev/null &&
         nice -n 19 cmake --build "$build" --parallel "$jobs_for_builds" --target quarn_sanitized_tests; }; then
    echo "sanitized build failed"; record_failure host-asan; return 1
  fi
  # A report stops the program at once, so no report goes by unnoticed.
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    xvfb-run -a -s "-screen 0 1920x1080x24" "$build/quarn_sanitized_tests" \
      --gtest_output="json:$results/host-asan.json"
  local rc=$?
  if [ $rc -ne 0 ]; then
    # Tests may all have passed and a leak report still ended the run.
    [ -f "$results/host-asan.json" ] && record_failure host-asan-exit || record_failure host-asan
  fi
  return $rc
}

corpus_suite() {
  echo "== fuzz corpus regression"
  local build="$root/build-fuzz" passed=0 failed=0
  if ! command -v clang++ >/dev/null ||
     ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
           -DQUARN_FUZZ=ON "${ci_flags[@]}" >/dev/null &&
         nice -n 19 cmake --build "$build" --parallel "$jobs_for_builds" --target quarn_fuzz; }; then
    echo "fuzz build failed"; record_failure fuzz-corpus; return 1
  fi
  for corpus in "$root"/fuzz/corpus/*/; do
    local target
    target="$(basename "$corpus")"
    [ -x "$build/fuzz/$target" ] || continue  # the UI's targets run in the UI suite
    if "$build/fuzz/$target" -runs=0 "$corpus" >"$logs/fuzz-$target.log" 2>&1; then
      passed=$((passed + 1)); echo "$target: corpus passes"
    else
      failed=$((failed + 1)); echo "$target: FAILED"; tail -40 "$logs/fuzz-$target.log"
    fi
  done
  echo "{\"numPassedTests\":$passed,\"numFailedTests\":$failed}" > "$results/fuzz-corpus.json"
  [ $failed -eq 0 ]
}

start sanitized sanitized_suite
start corpus corpus_suite
start host host_suite
[ -f ui/package.json ] && start ui ui_suite
finish host
[ -f ui/package.json ] && finish ui

if [ -f ui/vitest.e2e.config.ts ]; then
  start e2e e2e_suite
  finish e2e
fi
start kill kill_suite
finish kill
finish sanitized
finish corpus

python3 "$root/scripts/summarize_results.py" "$results" || status=1
exit $status
