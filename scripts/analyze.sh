#!/usr/bin/env bash
# Static analysis of engine/, ui/, cli/, platform/ and web/ (and tools/, fuzz/): clang-tidy
# with the checks in .clang-tidy, on the native and on the MinGW compile commands,
# and cppcheck with .cppcheck-suppressions. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
source scripts/jobs.sh
jobs=$(haldrim_jobs)
dirs=(engine ui cli platform web tools fuzz)
# The page's entry points and its text codec compile only with emscripten's headers;
# em++ builds them with warnings as errors, and everything they call is analysed here natively.
emscripten_only=(web/binding/Exports.cpp web/binding/WebTextCodec.cpp)

# One clang-tidy per file, in parallel, without its count of system-header warnings.
tidy() {
  xargs -P "$jobs" -n 1 bash -c 'set -o pipefail; clang-tidy --quiet "$@" 2>&1 | { grep -v "^[0-9]* warnings\? generated\.$" || true; }' tidy "$@"
}

# Configuring is enough for the compile commands; nothing is built here.
native=$top/build-analysis
cmake --preset analysis >/dev/null
mapfile -t native_files < <(find "${dirs[@]}" -name '*.cpp' -not -path '*/win32/*' -not -path "${emscripten_only[0]}" -not -path "${emscripten_only[1]}" 2>/dev/null | sort)
echo "analyze.sh: clang-tidy on ${#native_files[@]} native sources" >&2
printf '%s\n' "${native_files[@]}" | tidy -p "$native"

# The Windows-only sources, parsed as the MinGW build compiles them.
mapfile -t win32_files < <(find "${dirs[@]}" -path '*/win32/*' -name '*.cpp' 2>/dev/null | sort)
mingw_cxx=$(ls -d /usr/lib/gcc/i686-w64-mingw32/*-posix/include/c++ 2>/dev/null | head -1 || true)
if [ ${#win32_files[@]} -gt 0 ] && [ -n "$mingw_cxx" ]; then
  win32=$top/build-analysis-win32
  cmake --preset analysis-mingw >/dev/null
  echo "analyze.sh: clang-tidy on ${#win32_files[@]} Windows sources" >&2
  printf '%s\n' "${win32_files[@]}" | tidy -p "$win32" \
    --extra-arg=--target=i686-w64-mingw32 --extra-arg=-nostdinc++ \
    --extra-arg=-isystem"$mingw_cxx" --extra-arg=-isystem"$mingw_cxx/i686-w64-mingw32" \
    --extra-arg=-isystem"$mingw_cxx/backward"
elif [ ${#win32_files[@]} -gt 0 ]; then
  echo "analyze.sh: no MinGW headers; the Windows sources are not analysed" >&2
  exit 1
fi

echo "analyze.sh: cppcheck" >&2
cppcheck --quiet --std=c++17 --language=c++ --enable=warning,style,performance,portability \
  --library=posix --inline-suppr --suppressions-list=.cppcheck-suppressions \
  --error-exitcode=1 -I . -i "${emscripten_only[0]}" -i "${emscripten_only[1]}" "${dirs[@]}"
echo "analyze.sh: clean" >&2
