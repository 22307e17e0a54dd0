#!/usr/bin/env bash
# Installs what is missing, builds the native and the 32-bit Windows builds, and
# runs every test (native, and the Windows programs under Wine) through ctest.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

./scripts/setup.sh all

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release -DHALDRIM_WERROR=ON >/dev/null
cmake --build build-win32 -j"$jobs"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHALDRIM_WIN32_BUILD_DIR="$top/build-win32" >/dev/null
cmake --build build -j"$jobs"

# The downloads, packed from these builds, so their smoke test runs with the rest.
./dist.sh --builds build build-win32 >/dev/null

# Hardening: the native tests again under ASan and UBSan (with the fuzz target's
# pass over its corpus), then clang-tidy and cppcheck.
./scripts/sanitize.sh
./scripts/analyze.sh

ctest --test-dir build --output-on-failure -j"$jobs" "$@"
