#!/usr/bin/env bash
# A fuzzing campaign on one core:  ./fuzz.sh [seconds]   (default 600)
# Builds the libFuzzer target with clang (build-fuzz), seeds it with the project's
# generator, runs it with one process, then measures the coverage of engine/ that
# its corpus reaches. The corpus grows in fuzz-out/corpus from one campaign to the
# next; a failing input lands in fuzz-out/artifacts (copy it to fuzz/regressions/
# once it is fixed, so ./test.sh replays it for good).
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
seconds="${1:-600}"
case "$seconds" in ''|*[!0-9]*) echo "usage: ./fuzz.sh [seconds]" >&2; exit 2 ;; esac

./scripts/setup.sh hardening

build=$top/build-fuzz
cover=$top/build-fuzz-cov
out=$top/fuzz-out
mkdir -p "$out/corpus" "$out/seeds" "$out/artifacts"

cmake --preset fuzz >/dev/null
cmake --build "$build" -j1 --target fuzz_conversion isxgen >/dev/null
"$build/isxgen" corpus "$out/seeds"

log=$out/campaign.log
echo "fuzz.sh: running for $seconds s on one core; log in $log" >&2
status=0
HALDRIM_FUZZ_MAX_MISSING=65536 "$build/fuzz/fuzz_conversion" -max_total_time="$seconds" -max_len=16384 -timeout=20 \
  -dict=fuzz/isx.dict -print_final_stats=1 -artifact_prefix="$out/artifacts/" \
  "$out/corpus" "$out/seeds" fuzz/regressions >"$log" 2>&1 || status=$?

# The coverage of engine/ that everything the campaign kept reaches.
cmake --preset fuzz-coverage >/dev/null
cmake --build "$cover" -j1 --target fuzz_conversion >/dev/null
rm -f "$cover"/*.profraw
LLVM_PROFILE_FILE="$cover/fuzz-%p.profraw" "$cover/fuzz/fuzz_conversion" -runs=0 \
  "$out/corpus" "$out/seeds" fuzz/regressions >/dev/null 2>&1 || true
llvm-profdata merge -sparse "$cover"/*.profraw -o "$cover/fuzz.profdata"
llvm-cov report "$cover/fuzz/fuzz_conversion" -instr-profile="$cover/fuzz.profdata" \
  "$top"/engine/*.cpp >"$out/coverage.txt"

{
  echo "== campaign ($(date -u +%Y-%m-%dT%H:%MZ), $seconds s requested)"
  grep -E '^(Done|stat::|==[0-9]+==ERROR|SUMMARY)' "$log" || true
  grep -E '^#[0-9]+' "$log" | tail -1 || true
  echo "corpus files: $(find "$out/corpus" -type f | wc -l)"
  echo "failing inputs kept: $(find "$out/artifacts" -type f | wc -l)"
  echo "== coverage of engine/ by the corpus"
  cat "$out/coverage.txt"
} | tee "$out/summary.txt"
exit $status
