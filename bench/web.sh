#!/usr/bin/env bash
# Times the 16 MiB conversion (isxgen large) in the page, in headless Chromium, against
# haldrim-cli writing the same ROM and its log, and checks the target: the page's
# median at most 3x the command line's.
#   page: from the Convert click to the result on the page (the file read into the
#         engine, the conversion, the display, the report and the downloads offered),
#         as the page measures it; RUNS runs in one page, the first one reported apart
#         (the browser compiles the engine's hot code better while it runs);
#   haldrim-cli -q -l: the whole process, RUNS runs, each before a run in the page;
#   the machine's load (uptime) before and after.
#   bench/web.sh [RUNS]        RUNS defaults to 7
# Exit status 0 when the target is met, 1 when it is missed, 2 on any other failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-7}"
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
