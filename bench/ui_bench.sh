# shellcheck shell=bash
# The common part of the benches that drive the real host and its UI under Xvfb;
# sourced by cold_start.sh, library_scale.sh and live_latency.sh.
# QUARN_HOST_BINARY (default build/quarn) chooses the host.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QUARN_HOST_BINARY="${QUARN_HOST_BINARY:-$root/build/quarn}"
[ -x "$QUARN_HOST_BINARY" ] || { echo "no host at $QUARN_HOST_BINARY: build it first" >&2; exit 1; }

# run_ui_bench SCRIPT [ARGS...]: the bench script (a path under ui/) under Xvfb, between
# two readings of the machine's load, since every figure is read against it.
run_ui_bench() {
  echo "load before: $(uptime)"
  (cd "$root/ui" && xvfb-run -a -s "-screen 0 1920x1080x24" npx jiti "$@")
  echo "load after: $(uptime)"
}
