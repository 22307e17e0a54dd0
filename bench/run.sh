#!/usr/bin/env bash
# Times haldrim-cli against the plain reference converter on the large ISX, each
# as a whole process, and checks the two targets:
#   wall time of haldrim-cli at most 2x the reference's (medians),
#   peak RSS of haldrim-cli under 4x the ROM size (highest of all runs).
#   bench/run.sh [RUNS]        RUNS defaults to 5
# Exit status 0 when both targets are met, 1 when one is missed, 2 on any other failure.
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and awk
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/run.sh [RUNS]" >&2
  exit 2
fi

"$here/scripts/setup.sh" native
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target haldrim-cli isxgen reference >/dev/null
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
  echo "bench: $build is not a Release build" >&2
  exit 2
fi

work="$build/bench/run"
mkdir -p "$work"
isx="$work/large.isx"
"$build/isxgen" large "$isx"
cli_rom="$work/large-cli.VB"
ref_rom="$work/large-ref.VB"
stats="$work/stats"

cli=("$build/haldrim-cli" -q -o "$cli_rom" "$isx")
ref=("$build/bench/reference" "$isx" "$ref_rom")

# Both outputs must be the same bytes, or the timing compares different work.
rm -f "$cli_rom" "$ref_rom"
"${cli[@]}"
"${ref[@]}"
if ! cmp "$cli_rom" "$ref_rom"; then
  echo "bench: FAIL: the ROM of haldrim-cli differs from the reference's" >&2
  exit 1
fi
rom_size=$(stat -c %s "$ref_rom")

# EPOCHREALTIME gives microseconds; GNU time's %e only hundredths of a second.
# Both programs pay the same fork and exec of /usr/bin/time inside the interval.
measure() {  # name, command...
  local name=$1 start end rss
  shift
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$stats" "$@"
  end=$EPOCHREALTIME
  rss=$(tail -n 1 "$stats")
  echo "$name $start $end $rss" >>"$work/samples"
}

: >"$work/samples"
# Alternating runs share whatever else the machine is doing at the time.
# The previous output is deleted outside the interval.
for ((i = 1; i <= runs; i++)); do
  rm -f "$cli_rom"
  measure cli "${cli[@]}"
  rm -f "$ref_rom"
  measure ref "${ref[@]}"
done

awk -v rom="$rom_size" -v runs="$runs" '
  function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    ms = ($3 - $2) * 1000
    if ($1 == "cli") { c[++nc] = ms; cr[nc] = $4; if ($4 > cmax) cmax = $4 }
    else             { r[++nr] = ms; rr[nr] = $4; if ($4 > rmax) rmax = $4 }
  }
  END {
    tc = median(c, nc); tr = median(r, nr); ratio = tc / tr
    mc = median(cr, nc); mr = median(rr, nr)
    limit = 4 * rom / 1024
    printf "input: %s runs each, ROM %d bytes (%.0f MiB)\n", runs, rom, rom / 1048576
    printf "%-12s %12s %18s %16s\n", "program", "wall median", "peak RSS median", "peak RSS max"
    printf "%-12s %9.1f ms %14.1f MiB %12.1f MiB\n", "reference", tr, mr / 1024, rmax / 1024
    printf "%-12s %9.1f ms %14.1f MiB %12.1f MiB\n", "haldrim-cli", tc, mc / 1024, cmax / 1024
    okt = ratio <= 2; okm = cmax < limit
    printf "wall time ratio %.2f (target at most 2.00): %s\n", ratio, okt ? "PASS" : "FAIL"
    printf "peak RSS %.1f MiB (target under %.0f MiB, 4x the ROM): %s\n", cmax / 1024, limit / 1024, okm ? "PASS" : "FAIL"
    exit (okt && okm) ? 0 : 1
  }' "$work/samples"
