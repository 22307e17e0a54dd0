#!/usr/bin/env bash
# Times the window (Haldrim.exe under Wine, driven by the long-run window test) on an
# ISX of many four-byte records against haldrim-cli.exe under the same Wine, each run
# whole and the two alternately, and checks the target:
#   the window within 10x haldrim-cli.exe's time plus 2 s (medians of paired runs),
#   its display ending with every line (the test asserts that and the ROM).
# It prints the longest time the window left a message unanswered in each run.
#   bench/window.sh [RUNS] [RECORDS]   3 paired runs of 300,000 records when not given
# It needs the Windows build: ./test.sh makes it, or
#   cmake --preset mingw && cmake --build build-win32 -j2
# Exit status 0 when the target is met, 1 when it is missed, 2 on any other failure.
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and awk
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-3}"
records="${2:-300000}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ && "$records" =~ ^[1-9][0-9]*$ ]] || [ "$records" -gt 4000000 ]; then
  echo "usage: bench/window.sh [RUNS] [RECORDS]   (RECORDS at most 4000000)" >&2
  exit 2
fi

win="$here/build-win32"
cli_exe="$win/haldrim-cli.exe"
tests_exe="$win/tests/win32/haldrim_exe_tests.exe"
haldrim_exe="$win/ui/win32/Haldrim.exe"
for f in "$cli_exe" "$tests_exe" "$haldrim_exe"; do
  if [ ! -f "$f" ]; then
    echo "bench/window.sh: $f is missing; build the Windows side first (see the top of this script)" >&2
    exit 2
  fi
done
"$here/scripts/setup.sh" window
build="$here/build"
(cd "$here" && cmake --preset native >/dev/null)
cmake --build "$build" -j2 --target isxgen >/dev/null

work="$build/bench/window"
mkdir -p "$work"
state="$work/wine"
winpath() { local p="Z:$1"; printf '%s' "${p//\//\\}"; }
isx="$work/words.isx"
"$build/isxgen" words "$records" "$isx"
"$here/scripts/wine-env.sh" start "$state" >/dev/null
trap '"$here/scripts/wine-env.sh" stop "$state"; rm -f "$isx" "$work"/*.VB' EXIT
in_wine() { "$here/scripts/wine-env.sh" run "$state" "$@"; }

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "machine: $(nproc) cores, load average $(load) (1, 5, 15 minutes) at the start"
printf '%s four-byte records, %s paired runs\n' "$records" "$runs"

samples="$work/samples"
: >"$samples"
for ((i = 1; i <= runs; i++)); do
  rm -f "$work/cli.VB"
  start=$EPOCHREALTIME
  in_wine wine "$cli_exe" -q -o "$(winpath "$work/cli.VB")" "$(winpath "$isx")" </dev/null
  end=$EPOCHREALTIME
  [ -s "$work/cli.VB" ] || { echo "bench/window.sh: haldrim-cli.exe wrote no ROM" >&2; exit 2; }
  echo "cli $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", (e - s) * 1000 }')" >>"$samples"

  # The window's time is the test's own: from CONVERT to the window's caption back.
  out="$work/window.out"
  if ! HALDRIM_LONG_RUN_RECORDS="$records" in_wine wine "$tests_exe" --haldrim "$(winpath "$haldrim_exe")" \
         --gtest_filter='HaldrimExeLongRun.*' </dev/null >"$out" 2>&1; then
    cat "$out" >&2
    echo "bench/window.sh: the window's long run failed" >&2
    exit 2
  fi
  line=$(grep -E '^[0-9]+ records: run [0-9]+ ms' "$out") || { cat "$out" >&2; exit 2; }
  echo "$line"
  echo "window $(sed -E 's/.*run ([0-9]+) ms.*/\1/' <<<"$line") $(sed -E 's/.*longest wait ([0-9]+) ms.*/\1/' <<<"$line")" >>"$samples"
done

awk '
  function sort(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
  }
  function median(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  $1 == "cli" { c[++nc] = $2 }
  $1 == "window" { w[++nw] = $2; if ($3 > longest) longest = $3 }
  END {
    mc = median(c, nc); mw = median(w, nw); target = 10 * mc + 2000
    printf "haldrim-cli.exe %.0f ms median; the window %.0f ms median, longest wait %d ms\n", mc, mw, longest
    printf "the window within 10x haldrim-cli.exe + 2 s (%.0f ms): %s\n", target, mw <= target ? "PASS" : "FAIL"
    exit mw <= target ? 0 : 1
  }' "$samples" && status=0 || status=1
echo "load average $(load) at the end"
exit $status
