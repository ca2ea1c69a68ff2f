#!/usr/bin/env python3
"""Sums the result files of every suite into one line: "N passed, N failed".

The names of failed tests are printed just above that line, each with the first
line of its message, so a log that keeps only its end still says what failed."""
import json
import pathlib
import sys

MAX_LISTED = 40

passed = failed = 0
failures = []


def first_line(text, lines=1):
    kept = [line.strip() for line in (text or "").splitlines() if line.strip()]
    return " ".join(kept[:lines])[:200]


for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    suite_name = path.stem
    try:
        data = json.loads(path.read_text())
    except (OSError, ValueError):
        print(f"{path.name}: unreadable result file", file=sys.stderr)
        failures.append(f"{suite_name}: unreadable result file")
        failed += 1
        continue
    if "testsuites" in data:  # GoogleTest
        total = data.get("tests", 0)
        bad = data.get("failures", 0) + data.get("errors", 0)
        skipped = sum(1 for s in data["testsuites"] for t in s.get("testsuite", [])
                      if t.get("result") == "SKIPPED" or t.get("status") == "NOTRUN")
        passed += total - bad - skipped
        failed += bad
        for s in data["testsuites"]:
            for t in s.get("testsuite", []):
                if t.get("failures"):
                    message = first_line(t["failures"][0].get("failure", ""), lines=2)
                    failures.append(f"{suite_name}: {s.get('name')}.{t.get('name')}: {message}")
    else:  # Vitest / Jest-style JSON
        passed += data.get("numPassedTests", 0)
        failed += data.get("numFailedTests", 0)
        for suite in data.get("testResults", []):
            tests = suite.get("assertionResults", [])
            for t in tests:
                if t.get("status") == "failed":
                    message = first_line("\n".join(t.get("failureMessages") or []))
                    failures.append(f"{suite_name}: {suite.get('name', '')} > {t.get('fullName', '')}: {message}")
            # A suite that failed without a failed test (it did not load, or a hook
            # failed and its tests were skipped) still counts as one failure.
            if suite.get("status") == "failed" and not any(
                    t.get("status") == "failed" for t in tests):
                failed += 1
                failures.append(f"{suite_name}: {suite.get('name', '')}: {first_line(suite.get('message', ''))}")
if failures:
    print("failed:")
    for line in failures[:MAX_LISTED]:
        print(f"  {line}")
    if len(failures) > MAX_LISTED:
        print(f"  … and {len(failures) - MAX_LISTED} more")
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
