#!/usr/bin/env bash
# The native test suite again, built by clang with AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer (signed overflow included), plus the
# fuzz target's pass over its seeds and regressions. Any report stops the program
# that made it, so the test that provoked it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
source scripts/jobs.sh
jobs=$(haldrim_jobs)
build=$top/build-asan

cmake --preset sanitize >/dev/null
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$jobs"
