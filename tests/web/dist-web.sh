#!/usr/bin/env bash
# Unpacks the page's download in a fresh folder, checks that it holds the page's
# files within the size it promises, and converts the example with the page opened
# from that folder, to haldrim-cli's ROM and log.
#   dist-web.sh DIST_DIR NATIVE_CLI PAGE_TEST [page test options]
set -uo pipefail
dist="$1"
native="$2"
page_test="$3"
shift 3
version=$("$native" --version | awk 'NR == 1 {print $2}')
zip="$dist/haldrim-$version-web.zip"
[ -f "$zip" ] || { echo "FAIL: $zip is missing (./dist.sh makes it)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && unzip -q "$zip") || { echo "FAIL: $zip does not unpack"; exit 1; }
page="$work/haldrim-$version-web"
status=0
for f in index.html haldrim.css haldrim-shiftjis.js haldrim.js haldrim-run.js haldrim-worker.js haldrim-engine.js LICENSE; do
  [ -f "$page/$f" ] || { echo "FAIL: the web download lacks $f"; status=1; }
done
# The page and its WebAssembly together stay under 400 KB.
bytes=$(cat "$page"/index.html "$page"/haldrim.css "$page"/haldrim-shiftjis.js "$page"/haldrim.js "$page"/haldrim-run.js "$page"/haldrim-worker.js "$page"/haldrim-engine.js | wc -c)
echo "the page's files: $bytes bytes"
[ "$bytes" -lt 409600 ] || { echo "FAIL: the page's files take $bytes bytes, 400 KB at most"; status=1; }

/usr/bin/python3 "$page_test" --page "$page" "$@" --shots "$work" PageTest.test_example_with_typed_header_equals_cli || status=1
exit $status
