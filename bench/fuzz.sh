#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, two at a time (the machine is shared):
#   bench/fuzz.sh SECONDS [TARGET...]
# C++ targets are libFuzzer programs built into build-fuzz (clang, ASan+UBSan);
# the UI's parsers run through ui/fuzz/run.fuzz.ts (fast-check). New inputs go to
# build-fuzz/found/<target> (seeded from fuzz/corpus/<target>), crashes to
# build-fuzz/crashes/<target>; a crash ends that target's run with a failure.
# Prints, per target, the executions and whether it found anything.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: bench/fuzz.sh SECONDS [TARGET...]}"
shift
cpp_targets=(archive_fuzz clicker_request_fuzz bridge_frame_fuzz update_fuzz)
js_targets=(bible_reference_fuzz lyrics_split_fuzz)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${cpp_targets[@]}" "${js_targets[@]}")

build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j2 --target quarn_fuzz >/dev/null || { echo "fuzz: build failed"; exit 1; }

run_one() {
  local target="$1" log="$build/logs/$1.log"
  mkdir -p "$build/found/$target" "$build/crashes/$target" "$build/logs"
  case " ${js_targets[*]} " in
    *" $target "*)
      (cd "$root/ui" && QUARN_FUZZ_TARGET="$target" QUARN_FUZZ_SECONDS="$seconds" \
          QUARN_FUZZ_CRASHES="$build/crashes/$target" npx vitest run --config vitest.fuzz.config.ts) \
          >"$log" 2>&1 ;;
    *)
      "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
          -artifact_prefix="$build/crashes/$target/" -print_final_stats=1 \
          "$build/found/$target" "$root/fuzz/corpus/$target" >"$log" 2>&1 ;;
  esac
  local rc=$?
  local runs
  runs=$(grep -Eo '(stat::number_of_executed_units: *|executions: )[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -1)
  echo "$target: ${runs:-?} executions, $( [ $rc -eq 0 ] && echo 'no finding' || echo "FINDING (see $log)")"
  return $rc
}

status=0
pids=()
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=($!)
  if [ ${#pids[@]} -ge 2 ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
