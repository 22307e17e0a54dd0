#!/usr/bin/env bash
# The Windows programs need nothing on the user's machine but Windows' own DLLs.
#   exe-imports.sh OBJDUMP FILE.exe...
set -uo pipefail
objdump="$1"
shift
allowed=" kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll shell32.dll msvcrt.dll "
passed=0
failed=0
for exe in "$@"; do
  dlls="$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')"
  bad=""
  for dll in $dlls; do
    [[ "$allowed" == *" $dll "* ]] || bad="$bad $dll"
  done
  if [ -z "$dlls" ] || [ -n "$bad" ]; then
    echo "FAIL: $exe imports${bad:- nothing readable}"
    failed=$((failed + 1))
  else
    echo "ok: $exe imports only" $dlls
    passed=$((passed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
