#!/usr/bin/env bash
# Builds what is missing and converts an ISX or ELF file (the example when none is
# given), opens the window, or serves the page.
#   ./run.sh [FILE] [haldrim-cli options]
#   ./run.sh --window
#   ./run.sh --web [PORT]      the page on http://127.0.0.1:PORT/ (8000 when not given)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/jobs.sh"

if [ "${1:-}" = "--web" ]; then
  port="${2:-8000}"
  "$here/scripts/setup.sh" web
  if [ ! -f "$here/build-web/CMakeCache.txt" ]; then
    (cd "$here" && cmake --preset web >/dev/null)
  fi
  cmake --build "$here/build-web" -j"$(haldrim_jobs)" >/dev/null
  echo "The page: http://127.0.0.1:$port/ (or open $here/build-web/page/index.html directly); Ctrl+C stops."
  # Debian's Python, named: a version manager's python3 may stand earlier on the PATH.
  exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$here/build-web/page" "$port"
fi

if [ "${1:-}" = "--window" ]; then
  # Haldrim.exe under Wine, in a prefix of its own with the fonts the window uses.
  "$here/scripts/setup.sh" window
  if [ ! -f "$here/build-win32/CMakeCache.txt" ]; then
    (cd "$here" && cmake --preset mingw >/dev/null)
  fi
  cmake --build "$here/build-win32" -j"$(haldrim_jobs)" --target Haldrim >/dev/null
  if [ -z "${DISPLAY:-}" ]; then
    echo "run.sh: no X display (DISPLAY is not set); the window needs one" >&2
    exit 1
  fi
  exec "$here/scripts/wine-env.sh" window "$here/build-win32/wine-prefix" \
    wine "$here/build-win32/ui/win32/Haldrim.exe"
fi

"$here/scripts/setup.sh" native
if [ ! -x "$here/build/haldrim-cli" ]; then
  (cd "$here" && cmake --preset native >/dev/null)
fi
cmake --build "$here/build" -j"$(haldrim_jobs)" --target haldrim-cli isxgen >/dev/null

args=("$@")
if [ $# -eq 0 ] || [[ "$1" == -* && "$1" != "--" ]]; then
  # No input: convert the example into the build folder, with its log beside it.
  out="$here/build/example"
  mkdir -p "$out"
  cp "$here/examples/example.isx" "$out/example.isx"
  args=(-l "$out/example.LOG" "$@" "$out/example.isx")
fi

status=0
"$here/build/haldrim-cli" "${args[@]}" || status=$?
if [ $# -eq 0 ] && [ $status -le 1 ]; then
  echo
  echo "ROM: $here/build/example/example.VB"
  echo "Log: $here/build/example/example.LOG"
fi
exit $status
