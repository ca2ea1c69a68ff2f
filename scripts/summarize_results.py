#!/usr/bin/env python3
"""Sums the result files of every suite into one line: "N passed, N failed"."""
import json
import pathlib
import sys

passed = failed = 0
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    try:
        data = json.loads(path.read_text())
    except (OSError, ValueError):
        print(f"{path.name}: unreadable result file", file=sys.stderr)
        failed += 1
        continue
    if "testsuites" in data:  # GoogleTest
        total = data.get("tests", 0)
        bad = data.get("failures", 0) + data.get("errors", 0)
        skipped = sum(1 for s in data["testsuites"] for t in s.get("testsuite", [])
                      if t.get("result") == "SKIPPED" or t.get("status") == "NOTRUN")
        passed += total - bad - skipped
        failed += bad
    else:  # Vitest / Jest-style JSON
        passed += data.get("numPassedTests", 0)
        failed += data.get("numFailedTests", 0)
        # A suite that failed without a failed test (it did not load, or a hook
        # failed and its tests were skipped) still counts as one failure.
        for suite in data.get("testResults", []):
            tests = suite.get("assertionResults", [])
            if suite.get("status") == "failed" and not any(
                    t.get("status") == "failed" for t in tests):
                failed += 1
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
