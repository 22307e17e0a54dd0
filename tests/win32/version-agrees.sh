#!/usr/bin/env bash
# The one version, as every product shows it: haldrim-cli --version (native and under
# Wine), and Haldrim.exe's version resource, which its caption and banner are built from.
#   version-agrees.sh NATIVE_CLI CLI_EXE HALDRIM_EXE WINDRES   (inside wine-env.sh run)
set -uo pipefail
native="$1" exe="$2" window="$3" windres="$4"
status=0

shown=$("$native" --version | head -n 1)
[[ "$shown" =~ ^haldrim-cli\ ([0-9]+)\.([0-9]+)([0-9]+)$ ]] || { echo "FAIL: native --version said '$shown'"; exit 1; }
text="${BASH_REMATCH[1]}.${BASH_REMATCH[2]}${BASH_REMATCH[3]}"

under_wine=$(wine "$exe" --version </dev/null | tr -d '\r' | head -n 1)
[ "$under_wine" = "$shown" ] || { echo "FAIL: haldrim-cli.exe --version said '$under_wine', not '$shown'"; status=1; }

resources=$("$windres" -i "$window" -O rc 2>/dev/null)
file_version=$(sed -n 's/^ *FILEVERSION \([0-9]*\), \([0-9]*\), \([0-9]*\), .*/\1.\2\3/p' <<<"$resources")
product_version=$(sed -n 's/.*"ProductVersion", "\([0-9]*\)\.\([0-9]*\)\.\([0-9]*\)".*/\1.\2\3/p' <<<"$resources")
[ "$file_version" = "$text" ] || { echo "FAIL: Haldrim.exe FILEVERSION reads '$file_version', not '$text'"; status=1; }
[ "$product_version" = "$text" ] || { echo "FAIL: Haldrim.exe ProductVersion reads '$product_version', not '$text'"; status=1; }

[ $status -eq 0 ] && echo "every product shows version $text"
exit $status
