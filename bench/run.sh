#!/usr/bin/env bash
# Times haldrim-cli against the plain reference converter on the large ISX, each
# as a whole process, and checks the two targets:
#   wall time of haldrim-cli at most 2x the reference's (medians),
#   peak RSS of haldrim-cli under 4x the ROM size (highest of all runs).
#   bench/run.sh [RUNS]        RUNS defaults to 7
# Exit status 0 when both targets are met, 1 when one is missed, 2 on any other failure.
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and awk
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-7}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/run.sh [RUNS]" >&2
  exit 2
fi

"$here/scripts/setup.sh" native
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target haldrim-cli isxgen reference >/dev/null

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

# Wall time from the shell's clock (microseconds; GNU time's %e has only hundredths
# of a second, too coarse for runs of some 20 ms), peak RSS from GNU time. Both
# programs pay the same fork and exec of /usr/bin/time inside the interval.
measure() {  # name, command...
  local name=$1 start end
  shift
  start=$EPOCHREALTIME
  if ! /usr/bin/time -f '%e %M' -o "$stats" "$@"; then
    echo "bench: $name failed: $*" >&2
    exit 2
  fi
  end=$EPOCHREALTIME
  echo "$name $start $end $(tail -n 1 "$stats")" >>"$samples"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "machine: $(nproc) cores, load average $(load) (1, 5, 15 minutes) at the start"
samples="$work/samples"
: >"$samples"
# Alternating runs share whatever else the machine is doing at the time.
# The previous output is deleted outside the interval.
for ((i = 1; i <= runs; i++)); do
  rm -f "$cli_rom"
  measure cli "${cli[@]}"
  rm -f "$ref_rom"
  measure ref "${ref[@]}"
done

awk -v rom="$rom_size" -v runs="$runs" '
  function sort(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
  }
  function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  function list(a, n,   i, s) { sort(a, n); for (i = 1; i <= n; i++) s = s sprintf(" %.1f", a[i]); return s }
  {
    ms = ($3 - $2) * 1000
    if ($1 == "cli") { c[++nc] = ms; ce[nc] = $4; cr[nc] = $5; if ($5 > cmax) cmax = $5 }
    else             { r[++nr] = ms; re[nr] = $4; rr[nr] = $5; if ($5 > rmax) rmax = $5 }
  }
  END {
    tc = median(c, nc); tr = median(r, nr); ratio = tc / tr
    limit = 4 * rom / 1024
    printf "input: large ISX, ROM %d bytes (%.0f MiB), %d runs of each program\n", rom, rom / 1048576, runs
    printf "%-12s %11s %10s %16s %13s\n", "program", "wall median", "time %e", "peak RSS median", "peak RSS max"
    printf "%-12s %8.1f ms %8.2f s %12.1f MiB %9.1f MiB\n", "reference", tr, median(re, nr), median(rr, nr) / 1024, rmax / 1024
    printf "%-12s %8.1f ms %8.2f s %12.1f MiB %9.1f MiB\n", "haldrim-cli", tc, median(ce, nc), median(cr, nc) / 1024, cmax / 1024
    printf "wall times, ms: reference%s\n", list(r, nr)
    printf "                haldrim-cli%s\n", list(c, nc)
    okt = ratio <= 2; okm = cmax < limit
    printf "wall time ratio %.2f (target at most 2.00): %s\n", ratio, okt ? "PASS" : "FAIL"
    printf "peak RSS of haldrim-cli %.1f MiB (target under %.0f MiB, 4x the ROM): %s\n", cmax / 1024, limit / 1024, okm ? "PASS" : "FAIL"
    exit (okt && okm) ? 0 : 1
  }' "$samples"
