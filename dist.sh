#!/usr/bin/env bash
# Builds Release binaries and writes the three downloads to dist/:
#   haldrim-VERSION-win32.zip          Haldrim.exe, haldrim-cli.exe, README, LICENSE, the examples
#   haldrim-VERSION-linux-x86_64.tar.gz  haldrim-cli, its man page, README, LICENSE, the examples,
#                                      and Haldrim.exe with a note on running it under Wine
#   haldrim-VERSION-web.zip            the page: open index.html, or put the folder on any static host
#   ./dist.sh                          builds Release into build-dist, build-dist-win32 and build-web first
#   ./dist.sh --builds NATIVE WIN32 WEB  packages three Release builds that already exist (test.sh)
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

if [ "${1:-}" = "--builds" ] && [ $# -eq 4 ]; then
  native=$2
  win32=$3
  web=$4
else
  [ $# -eq 0 ] || { echo "usage: ./dist.sh [--builds NATIVE_BUILD WIN32_BUILD WEB_BUILD]" >&2; exit 2; }
  native=build-dist
  win32=build-dist-win32
  web=build-web
  ./scripts/setup.sh all
  source scripts/jobs.sh
  jobs=$(haldrim_jobs)
  cmake --preset dist >/dev/null
  cmake --build "$native" -j"$jobs" --target haldrim-cli
  # The About box's addresses, when the packager gives them in the environment.
  about=()
  [ -n "${HALDRIM_WEB_ADDRESS+set}" ] && about+=("-DHALDRIM_WEB_ADDRESS=$HALDRIM_WEB_ADDRESS")
  [ -n "${HALDRIM_CONTACT_EMAIL+set}" ] && about+=("-DHALDRIM_CONTACT_EMAIL=$HALDRIM_CONTACT_EMAIL")
  cmake --preset dist-mingw "${about[@]}" >/dev/null
  cmake --build "$win32" -j"$jobs" --target Haldrim haldrim-cli
  cmake --preset web >/dev/null
  cmake --build "$web" -j"$jobs" --target haldrim-engine
fi

version=$("$native/haldrim-cli" --version | awk 'NR == 1 {print $2}')
rm -rf dist/stage && mkdir -p dist/stage

win=dist/stage/haldrim-$version-win32
mkdir -p "$win"
cp "$win32/ui/win32/Haldrim.exe" "$win32/haldrim-cli.exe" "$win/"
i686-w64-mingw32-strip "$win/Haldrim.exe" "$win/haldrim-cli.exe"
cp README.md LICENSE examples/example.isx examples/example-header.isx "$win/"

lin=dist/stage/haldrim-$version-linux-x86_64
mkdir -p "$lin/bin" "$lin/share/man/man1" "$lin/windows"
cp "$native/haldrim-cli" "$lin/bin/"
strip "$lin/bin/haldrim-cli"
cp "$native/haldrim-cli.1" "$lin/share/man/man1/"
cp README.md LICENSE examples/example.isx examples/example-header.isx "$lin/"
cp "$win/Haldrim.exe" "$lin/windows/"
cat > "$lin/windows/RUNNING-UNDER-WINE.txt" <<TXT
Haldrim.exe is the 32-bit Windows window of Haldrim $version. On Linux it runs under Wine:

    apt-get install wine wine32:i386 fonts-wine     # Debian; add the i386 architecture first
    wine Haldrim.exe

The display and the header editor need a fixed-pitch font of 8 pixels per character
("Fixedsys"). Wine finds the fonts of fonts-wine only once they are copied into the
prefix: cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon ~/.wine/drive_c/windows/Fonts/
TXT

page=dist/stage/haldrim-$version-web
mkdir -p "$page"
cp "$web"/page/index.html "$web"/page/haldrim.css "$web"/page/haldrim-shiftjis.js "$web"/page/haldrim.js "$web"/page/haldrim-run.js "$web"/page/haldrim-worker.js "$web"/page/haldrim-engine.js LICENSE "$page/"

# Fixed times and owners, so the same sources give the same archives.
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
find dist/stage -exec touch -h -d "@$stamp" {} +
rm -f "dist/haldrim-$version-win32.zip" "dist/haldrim-$version-linux-x86_64.tar.gz" "dist/haldrim-$version-web.zip"
(cd dist/stage && find "haldrim-$version-win32" | LC_ALL=C sort | zip -q -X -@ "$top/dist/haldrim-$version-win32.zip")
(cd dist/stage && find "haldrim-$version-web" | LC_ALL=C sort | zip -q -X -@ "$top/dist/haldrim-$version-web.zip")
tar -C dist/stage --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
    -czf "dist/haldrim-$version-linux-x86_64.tar.gz" "haldrim-$version-linux-x86_64"
rm -rf dist/stage
ls -l "dist/haldrim-$version-win32.zip" "dist/haldrim-$version-linux-x86_64.tar.gz" "dist/haldrim-$version-web.zip"
