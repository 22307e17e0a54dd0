#!/usr/bin/env bash
# Builds what is missing and converts an ISX file (the example when none is given).
#   ./run.sh [FILE.isx] [haldrim-cli options]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

"$here/scripts/setup.sh" native
if [ ! -x "$here/build/haldrim-cli" ]; then
  cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$here/build" -j"$(nproc 2>/dev/null || echo 2)" --target haldrim-cli isxgen >/dev/null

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
