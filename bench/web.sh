#!/usr/bin/env bash
# The page in headless Chromium, served from 127.0.0.1 (the conversion in its worker),
# against haldrim-cli -q -l writing the same ROM and log, one run of each in turn:
#   the 16 MiB input (isxgen large) and 4,194,304 one-byte records (a 40 MiB ISX):
#     the page's time from the Convert click to the drawn result, as it measures it;
#     haldrim-cli's whole process; the longest the page took to answer a script call
#     while it converted; the browser's peak memory (all its processes, a fresh
#     browser for each input);
#   a 256 MiB input whose 512 MiB log is saved through the save picker (a stand-in
#     that keeps only the bytes' count and Adler-32) against haldrim-cli's log;
#   the machine's load (uptime) before and after.
# Targets: the page at most 3x haldrim-cli on each input; the 4,194,304-record
# input's peak memory at most 2x the 16 MiB input's; the 512 MiB log equal.
#   bench/web.sh [RUNS]        RUNS defaults to 5
# Exit status 0 when the targets are met, 1 when one is missed, 2 on any other failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bench/web.sh [RUNS]" >&2
  exit 2
fi

"$here/scripts/setup.sh" web
(cd "$here" && cmake --preset native >/dev/null && cmake --preset web >/dev/null)
cmake --build "$here/build" -j2 --target haldrim-cli isxgen >/dev/null
cmake --build "$here/build-web" -j2 >/dev/null

echo "before: $(uptime)"
/usr/bin/python3 "$here/tests/web/page_test.py" --page "$here/build-web/page" --cli "$here/build/haldrim-cli" \
  --isxgen "$here/build/isxgen" --cases "$here/tests/cli" --example "$here/examples/example.isx" --bench "$runs" && status=0 || status=$?
echo "after: $(uptime)"
exit "$status"
