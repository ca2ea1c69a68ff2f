#!/usr/bin/env bash
# Sets up and builds Quarn, then runs every test suite: host unit and
# integration tests (GoogleTest), UI tests (Vitest) and end-to-end tests
# (Playwright on Chromium, against the real host under Xvfb).
# Ends with one line: "N passed, N failed".
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh" || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }

# GTK dialogs under test would otherwise try to reach a desktop settings service.
export GSETTINGS_BACKEND=memory
results="$root/build/test-results"
rm -rf "$results" && mkdir -p "$results"
status=0

echo "== host tests"
xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/quarn_tests" --gtest_output="json:$results/host.json" || status=1

if [ -f ui/package.json ]; then
  echo "== UI checks"
  (cd ui && npm run --silent check) || { status=1; echo '{"numPassedTests":0,"numFailedTests":1}' > "$results/ui-check.json"; }
  echo "== UI tests"
  (cd ui && npx vitest run --reporter=default --reporter=json --outputFile="$results/ui.json") || status=1
  if [ -f ui/vitest.e2e.config.ts ]; then
    echo "== end-to-end tests"
    (cd ui && QUARN_HOST_BINARY="$root/build/quarn" xvfb-run -a -s "-screen 0 1920x1080x24" \
        npx vitest run --config vitest.e2e.config.ts --reporter=default --reporter=json \
        --outputFile="$results/e2e.json") || status=1
  fi
fi

python3 "$root/scripts/summarize_results.py" "$results" || status=1
exit $status
