#!/usr/bin/env bash
# Installs everything Quarn needs on Debian 12 and builds it. Idempotent:
# a second run installs nothing and rebuilds only what changed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# --- Debian packages
mapfile -t wanted < <(grep -v '^\s*#' scripts/apt-packages.txt | sed '/^\s*$/d')
# One query for the whole list (one dpkg-query per package took seconds);
# a package dpkg has never heard of is simply absent from the answer.
declare -A installed=()
while IFS=$'\t' read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_if_needed apt-get update -q
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
command -v node >/dev/null || { echo "setup: node is missing" >&2; exit 1; }
command -v npm >/dev/null || sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q npm

# --- UI packages (from the committed lock file) and the UI build
# The build runs only when one of its inputs changed: a rebuilt UI has fresh
# file times, which would make ninja repack the assets and relink the host.
ui_inputs() {
  # Every file the build can read (sources, pages, configs, the lock, the
  # shared texts), with its size and time, plus the node version.
  node --version
  find ui config -path ui/node_modules -prune -o -path ui/dist -prune -o -path ui/test-results -prune \
    -o -type f -printf '%p\t%s\t%T@\n' | LC_ALL=C sort
}
# --- the host's build folder, and its core compiled while npm works (the core
# does not read the UI; on a small machine npm leaves a core idle).
# QUARN_CI (set by .ci/run) builds a throwaway checkout that nobody opens in a
# debugger: line tables only (backtraces and sanitizer reports keep their file
# and line), which compiles and links faster than full debug info.
if [ ! -f build/build.ninja ]; then
  ci_flags=()
  [ -n "${QUARN_CI:-}" ] && ci_flags=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                                      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${ci_flags[@]}" >/dev/null
fi
cmake --build build --parallel "$(nproc)" --target quarn_core >build/core-build.log 2>&1 &
core_build=$!

if [ -f ui/package.json ]; then
  stamp=ui/node_modules/.quarn-lock-stamp
  if [ ! -f "$stamp" ] || ! cmp -s ui/package-lock.json "$stamp"; then
    # JOBS: node-gyp compiles a native module's files side by side.
    (cd ui && JOBS="$(nproc)" npm ci --no-audit --no-fund)
    cp ui/package-lock.json "$stamp"
  fi
  build_stamp=ui/node_modules/.quarn-build-stamp
  inputs="$(ui_inputs | sha256sum | cut -d' ' -f1)"
  if [ ! -f ui/dist/index.html ] || [ "$(cat "$build_stamp" 2>/dev/null)" != "$inputs" ]; then
    rm -f "$build_stamp"  # a build that fails part-way must not count as done
    (cd ui && npm run --silent build)
    echo "$inputs" >"$build_stamp"
  else
    echo "setup: the UI is up to date"
  fi
fi

# --- the rest of the host (ninja tracks its own inputs, and re-runs CMake when
# a list file or a globbed folder changed). A failure of the early core build
# shows again here, with its message.
wait "$core_build" || true
cmake --build build --parallel "$(nproc)"
