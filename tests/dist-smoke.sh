#!/usr/bin/env bash
# Unpacks each download in a fresh folder and converts the example with the converter
# it holds (the Windows one under Wine); the ROM must equal the native build's.
#   dist-smoke.sh DIST_DIR NATIVE_CLI     (inside wine-env.sh run)
set -uo pipefail
dist="$1"
native="$2"
version=$("$native" --version | awk 'NR == 1 {print $2}')
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

zip="$dist/haldrim-$version-win32.zip"
tarball="$dist/haldrim-$version-linux-x86_64.tar.gz"
for f in "$zip" "$tarball"; do
  [ -f "$f" ] || { echo "FAIL: $f is missing (./dist.sh makes it)"; exit 1; }
  echo "$(basename "$f"): $(stat -c %s "$f") bytes"
done

# The reference ROM: the native build on the example, inside the unpacked tarball's copy.
mkdir -p "$work/linux" "$work/win32"
tar -C "$work/linux" -xzf "$tarball" || fail "tarball does not unpack"
lin="$work/linux/haldrim-$version-linux-x86_64"
for f in bin/haldrim-cli share/man/man1/haldrim-cli.1 README.md LICENSE example.isx \
         windows/Haldrim.exe windows/RUNNING-UNDER-WINE.txt; do
  [ -e "$lin/$f" ] || fail "tarball lacks $f"
done
"$native" -q -o "$work/reference.VB" "$lin/example.isx" || fail "native converter failed"
"$lin/bin/haldrim-cli" -q "$lin/example.isx" || fail "tarball's haldrim-cli failed"
cmp "$lin/example.VB" "$work/reference.VB" || fail "tarball's ROM differs from the native build's"

(cd "$work/win32" && unzip -q "$zip") || fail "zip does not unpack"
win="$work/win32/haldrim-$version-win32"
for f in Haldrim.exe haldrim-cli.exe README.md LICENSE example.isx; do
  [ -e "$win/$f" ] || fail "zip lacks $f"
done
winpath() { local p="Z:$1"; printf '%s' "${p//\//\\}"; }
wine "$win/haldrim-cli.exe" -q "$(winpath "$win/example.isx")" </dev/null || fail "zip's haldrim-cli.exe failed"
cmp "$win/example.VB" "$work/reference.VB" || fail "zip's ROM differs from the native build's"

[ $status -eq 0 ] && echo "both downloads convert the example to the native build's ROM"
exit $status
