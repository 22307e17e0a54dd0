#!/usr/bin/env bash
# The ROM the window wrote after a user typed a header into its editor, against the
# native haldrim-cli's ROM for the same ISX with the same header options. The window
# test leaves game.isx, window.VB and options.txt (one argument a line) in FOLDER.
#   editor-rom-vs-cli.sh NATIVE_CLI FOLDER
set -euo pipefail
cli="$1"
folder="$2"

for file in game.isx window.VB options.txt; do
  if [ ! -f "$folder/$file" ]; then
    echo "FAIL: no $folder/$file: the window test did not get that far" >&2
    exit 1
  fi
done
mapfile -t options <"$folder/options.txt"
rm -f "$folder/cli.VB"
"$cli" -q "${options[@]}" -o "$folder/cli.VB" "$folder/game.isx"

# The header sits 0x220 bytes before the end of the image.
header() { od -A x -t x1z -j $(( $(stat -c %s "$1") - 0x220 )) -N 32 "$1"; }
if cmp "$folder/window.VB" "$folder/cli.VB"; then
  echo "ok: the window's ROM is haldrim-cli ${options[*]}, byte for byte"
  echo "1 passed, 0 failed"
else
  echo "window:"; header "$folder/window.VB"
  echo "haldrim-cli ${options[*]}:"; header "$folder/cli.VB"
  echo "0 passed, 1 failed"
  exit 1
fi
