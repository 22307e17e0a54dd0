#!/usr/bin/env bash
# Installs what is missing, builds the native, the 32-bit Windows and the WebAssembly
# builds, and runs every test (native, the Windows programs under Wine, the page in
# headless Chromium) through ctest.
#   ./test.sh [CTEST_ARGS...]            everything
#   ./test.sh --native [CTEST_ARGS...]   only the native build and its tests, for the inner loop
set -euo pipefail
cd "$(dirname "$0")"
source scripts/jobs.sh
jobs=$(haldrim_jobs)

if [ "${1:-}" = "--native" ]; then
  shift
  ./scripts/setup.sh native
  cmake --preset native >/dev/null
  cmake --build build -j"$jobs"
  exec ctest --test-dir build --output-on-failure -j"$jobs" "$@"
fi

./scripts/setup.sh all

cmake --preset mingw >/dev/null
cmake --build build-win32 -j"$jobs"
cmake --preset web >/dev/null
cmake --build build-web -j"$jobs"
cmake --preset native-with-windows >/dev/null
cmake --build build -j"$jobs"

# The downloads, packed from these builds, so their smoke test runs with the rest.
./dist.sh --builds build build-win32 build-web >/dev/null

# Hardening: the native tests again under ASan and UBSan (with the fuzz target's
# pass over its corpus), then clang-tidy and cppcheck.
./scripts/sanitize.sh
./scripts/analyze.sh

ctest --test-dir build --output-on-failure -j"$jobs" "$@"
