#!/usr/bin/env bash
# Times haldrim-cli against the plain reference converter, each as a whole process,
# and checks the targets:
#   16 MiB ROM, no log:   wall time at most 1.2x the reference's (medians of paired
#                         runs), peak RSS at most 24 MiB (highest of all runs);
#   16 MiB ROM with -l:   wall time at most 1.2x a reference that writes the log's bulk;
#   1 GiB input (64 records of a whole 16 MiB image): peak RSS within 8 MiB of the
#                         16 MiB case, and the time per byte of the 128 MiB and 1 GiB
#                         inputs shown as MB/s (linear time: about the same rate);
#   2,000,000 one-byte records (20 MB, isxgen tiny): wall time at most 3x the
#                         reference's (medians of paired runs), peak RSS within 8 MiB of
#                         the 16 MiB case;
#   20,000,000 one-byte records (200 MB, the same places written ten times over): peak
#                         RSS within 1 MiB of the 2,000,000-record case;
#   under Wine, when the Windows build is there: the 32-bit haldrim-cli.exe converts
#                         the 1 GiB input with -l, to the native ROM, and the 2,000,000-
#                         and 20,000,000-record inputs to the native ROMs, the larger with
#                         a peak RSS within 1 MiB of the smaller's.
#   bench/run.sh [RUNS]        RUNS defaults to 7 (paired runs of the 16 MiB cases)
# It needs about 4 GiB of free disk in build/bench for the large inputs and the log.
# Exit status 0 when every target is met, 1 when one is missed, 2 on any other failure.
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
(cd "$here" && cmake --preset native >/dev/null)
cmake --build "$build" -j2 --target haldrim-cli isxgen reference >/dev/null

work="$build/bench/run"
mkdir -p "$work"
trap 'rm -f "$work"/*.LOG "$work"/*.log "$work"/stack*.isx "$work"/tiny*.isx' EXIT
isx="$work/large.isx"
"$build/isxgen" large "$isx"
stats="$work/stats"
status=0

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

# The medians and extremes of a samples file: "NAME MEDIAN_MS MEDIAN_KIB MAX_KIB LIST".
summary() {  # samples-file name
  awk -v want="$2" '
    function sort(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
    }
    function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    $1 == want { t[++n] = ($3 - $2) * 1000; m[n] = $5; if ($5 > max) max = $5 }
    END {
      tm = median(t, n); mm = median(m, n); s = ""
      for (i = 1; i <= n; i++) s = s sprintf(" %.1f", t[i])
      printf "%s %.3f %d %d%s\n", want, tm, mm, max, s
    }' "$1"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "machine: $(nproc) cores, load average $(load) (1, 5, 15 minutes) at the start"

# Paired runs of haldrim-cli and the reference, alternating, so both share
# whatever else the machine is doing at the time; outputs deleted outside the interval.
paired() {  # label, ratio target, then the two commands separated by --
  local label=$1 target=$2
  shift 2
  local cli=() ref=() side=cli a
  for a in "$@"; do
    if [ "$a" = -- ]; then side=ref; continue; fi
    if [ $side = cli ]; then cli+=("$a"); else ref+=("$a"); fi
  done
  samples="$work/samples-$label"
  : >"$samples"
  for ((i = 1; i <= runs; i++)); do
    rm -f "$work"/out-*
    measure cli "${cli[@]}"
    rm -f "$work"/out-*
    measure ref "${ref[@]}"
  done
  read -r _ ct cm cmax clist < <(summary "$samples" cli | awk '{print $1, $2, $3, $4, substr($0, index($0, $5))}')
  read -r _ rt rm rmax rlist < <(summary "$samples" ref | awk '{print $1, $2, $3, $4, substr($0, index($0, $5))}')
  awk -v l="$label" -v ct="$ct" -v rt="$rt" -v cm="$cm" -v rm="$rm" -v cmax="$cmax" -v target="$target" \
      -v cl="$clist" -v rl="$rlist" -v runs="$runs" 'BEGIN {
    printf "\n%s: %d paired runs\n", l, runs
    printf "  %-12s %9.1f ms median, peak RSS %.1f MiB median\n", "reference", rt, rm / 1024
    printf "  %-12s %9.1f ms median, peak RSS %.1f MiB median, %.1f MiB max\n", "haldrim-cli", ct, cm / 1024, cmax / 1024
    printf "  wall times, ms: reference   %s\n                  haldrim-cli %s\n", rl, cl
    ratio = ct / rt
    printf "  wall time ratio %.2f (target at most %.2f): %s\n", ratio, target, ratio <= target ? "PASS" : "FAIL"
    exit ratio <= target ? 0 : 1 }' || status=1
  cli_peak_kib=$cmax
}

# 1. The 16 MiB ROM without a log: the ROMs must agree, or the timing compares different work.
"$build/haldrim-cli" -q -o "$work/check-cli.VB" "$isx"
"$build/bench/reference" "$isx" "$work/check-ref.VB"
if ! cmp "$work/check-cli.VB" "$work/check-ref.VB"; then
  echo "bench: FAIL: the ROM of haldrim-cli differs from the reference's" >&2
  exit 1
fi
paired "16 MiB ROM, no log" 1.2 "$build/haldrim-cli" -q -o "$work/out-cli.VB" "$isx" -- \
  "$build/bench/reference" "$isx" "$work/out-ref.VB"
small_peak_kib=$cli_peak_kib
awk -v m="$small_peak_kib" 'BEGIN { printf "  peak RSS of haldrim-cli %.1f MiB (target at most 24 MiB): %s\n", m / 1024,
  m <= 24 * 1024 ? "PASS" : "FAIL"; exit m <= 24 * 1024 ? 0 : 1 }' || status=1

# 2. The same with the log: the reference writes the log's bulk, the same bytes.
paired "16 MiB ROM with -l" 1.2 "$build/haldrim-cli" -q -o "$work/out-cli.VB" -l "$work/out-cli.LOG" "$isx" -- \
  "$build/bench/reference" "$isx" "$work/out-ref.VB" "$work/out-ref.LOG"

# 3. Inputs far larger than the image: the memory stays the image's, the time the disk's.
echo
echo "large inputs (3 runs each, haldrim-cli alone, no log):"
for n in 8 64; do
  input="$work/stack$n.isx"
  "$build/isxgen" stack $n "$input"
  bytes=$(stat -c %s "$input")
  samples="$work/samples-stack$n"
  : >"$samples"
  for ((i = 1; i <= 3; i++)); do
    rm -f "$work/out-stack.VB"
    measure cli "$build/haldrim-cli" -q -o "$work/out-stack.VB" "$input"
  done
  read -r _ t m max _ < <(summary "$samples" cli)
  awk -v n=$n -v b="$bytes" -v t="$t" -v max="$max" -v small="$small_peak_kib" 'BEGIN {
    printf "  %4d MiB input: %8.1f ms median, %6.0f MB/s, peak RSS %.1f MiB max", b / 1048576, t, b / t / 1000, max / 1024
    if (n == 64) {
      ok = max - small <= 8 * 1024
      printf " (target within 8 MiB of the 16 MiB case, %.1f MiB: %s)", small / 1024, ok ? "PASS" : "FAIL"
      printf "\n"; exit ok ? 0 : 1
    }
    printf "\n" }' || status=1
done

# 4. Many small records: the memory stays the image's whatever their number.
tiny2="$work/tiny2m.isx"
tiny20="$work/tiny20m.isx"
"$build/isxgen" tiny 2000000 "$tiny2"
"$build/isxgen" tiny 20000000 "$tiny20"
"$build/haldrim-cli" -q -o "$work/check-cli.VB" "$tiny2"
"$build/bench/reference" "$tiny2" "$work/check-ref.VB"
if ! cmp "$work/check-cli.VB" "$work/check-ref.VB"; then
  echo "bench: FAIL: the ROM of haldrim-cli differs from the reference's for 2,000,000 records" >&2
  exit 1
fi
paired "2,000,000 one-byte records, no log" 3 "$build/haldrim-cli" -q -o "$work/out-cli.VB" "$tiny2" -- \
  "$build/bench/reference" "$tiny2" "$work/out-ref.VB"
tiny_peak_kib=$cli_peak_kib
awk -v m="$tiny_peak_kib" -v small="$small_peak_kib" 'BEGIN {
  ok = m - small <= 8 * 1024
  printf "  peak RSS of haldrim-cli %.1f MiB (target within 8 MiB of the 16 MiB case, %.1f MiB): %s\n", m / 1024,
    small / 1024, ok ? "PASS" : "FAIL"; exit ok ? 0 : 1 }' || status=1
samples="$work/samples-tiny20"
: >"$samples"
for ((i = 1; i <= 3; i++)); do
  rm -f "$work/out-tiny.VB"
  measure cli "$build/haldrim-cli" -q -o "$work/out-tiny.VB" "$tiny20"
done
read -r _ t m max _ < <(summary "$samples" cli)
awk -v t="$t" -v max="$max" -v small="$tiny_peak_kib" 'BEGIN {
  ok = max - small <= 1024
  printf "\n20,000,000 one-byte records, 3 runs: %.1f ms median, peak RSS %.1f MiB max", t, max / 1024
  printf " (target within 1 MiB of 2,000,000 records, %.1f MiB): %s\n", small / 1024, ok ? "PASS" : "FAIL"
  exit ok ? 0 : 1 }' || status=1
if ! cmp -s "$work/out-tiny.VB" "$work/check-ref.VB"; then
  echo "  the ROM of 20,000,000 records differs from that of 2,000,000 (the same bytes): FAIL"
  status=1
fi

# 5. The 32-bit converter (the window's engine) with the 1 GiB input and its log,
#    and with many small records.
exe="$here/build-win32/haldrim-cli.exe"
if [ -x "$(command -v wine || true)" ] && [ -f "$exe" ]; then
  prefix="$here/build-win32/wine-prefix"
  winpath() { local p="Z:$1"; printf '%s' "${p//\//\\}"; }
  rm -f "$work/out-wine.VB" "$work/out-wine.LOG"
  start=$EPOCHREALTIME
  if "$here/scripts/wine-env.sh" window "$prefix" wine "$exe" -q -o "$(winpath "$work/out-wine.VB")" \
       -l "$(winpath "$work/out-wine.LOG")" "$(winpath "$work/stack64.isx")" </dev/null; then
    end=$EPOCHREALTIME
    "$build/haldrim-cli" -q -o "$work/out-native.VB" "$work/stack64.isx"
    if cmp -s "$work/out-wine.VB" "$work/out-native.VB"; then
      awk -v s="$start" -v e="$end" -v l="$(stat -c %s "$work/out-wine.LOG")" 'BEGIN {
        printf "\nhaldrim-cli.exe under Wine, 1 GiB input with -l: %.1f s, log %.0f MiB, ROM as native: PASS\n",
          e - s, l / 1048576 }'
    else
      echo "haldrim-cli.exe under Wine, 1 GiB input with -l: the ROM differs from the native one: FAIL"
      status=1
    fi
  else
    echo "haldrim-cli.exe under Wine, 1 GiB input with -l: failed: FAIL"
    status=1
  fi
  for input in "$tiny2" "$tiny20"; do
    rm -f "$work/out-wine.VB"
    start=$EPOCHREALTIME
    if /usr/bin/time -f '%e %M' -o "$stats" "$here/scripts/wine-env.sh" window "$prefix" wine "$exe" -q \
         -o "$(winpath "$work/out-wine.VB")" "$(winpath "$input")" </dev/null; then
      end=$EPOCHREALTIME
      peak=$(tail -n 1 "$stats" | cut -d' ' -f2)
      [ "$input" = "$tiny2" ] && wine_tiny_kib=$peak
      same=FAIL
      cmp -s "$work/out-wine.VB" "$work/check-ref.VB" && same=PASS
      [ $same = PASS ] || status=1
      awk -v s="$start" -v e="$end" -v m="$peak" -v n="$(basename "$input" .isx)" -v same=$same 'BEGIN {
        printf "haldrim-cli.exe under Wine, %s: %.1f s, peak RSS %.1f MiB, ROM as native: %s\n", n, e - s, m / 1024, same }'
      if [ "$input" = "$tiny20" ]; then
        awk -v m="$peak" -v small="${wine_tiny_kib:-0}" 'BEGIN { ok = m - small <= 1024
          printf "  peak RSS within 1 MiB of 2,000,000 records under Wine (%.1f MiB): %s\n", small / 1024,
            ok ? "PASS" : "FAIL"; exit ok ? 0 : 1 }' || status=1
      fi
    else
      echo "haldrim-cli.exe under Wine, $(basename "$input" .isx): failed: FAIL"
      status=1
    fi
  done
else
  echo
  echo "haldrim-cli.exe under Wine: skipped (no wine or no build-win32/haldrim-cli.exe; ./test.sh builds it)"
fi
echo "load average $(load) at the end"
exit $status
