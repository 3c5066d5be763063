#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   scripts/test.sh                       plain build in build/
#   scripts/test.sh --sanitize address,undefined
#   scripts/test.sh --sanitize thread --label threads
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=""
label=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize="$2"; shift 2 ;;
    --label) label="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
dir=build
[ -n "$sanitize" ] && dir="build-${sanitize//,/-}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DVOK_SANITIZE="$sanitize" >/dev/null
cmake --build "$dir" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
args=(--test-dir "$dir" --output-on-failure -j"$(nproc)")
[ -n "$label" ] && args+=(-L "$label")
ctest "${args[@]}"
