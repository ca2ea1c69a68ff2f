#!/usr/bin/env bash
# Sets up and builds Quarn, then starts it (the operator window opens).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
exec "$root/build/quarn" "$@"
