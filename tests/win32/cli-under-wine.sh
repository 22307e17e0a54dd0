#!/usr/bin/env bash
# haldrim-cli.exe under Wine against the native haldrim-cli, case by case: the same
# exit status, the same ROM byte for byte, and the same log file and display
# except for the paths (Windows paths under Wine) on the lines that carry them.
#   cli-under-wine.sh NATIVE_CLI WINDOWS_CLI_EXE EXAMPLE_ISX ISXGEN   (inside wine-env.sh run)
set -uo pipefail
native="$1"
exe="$2"
example="$3"
isxgen="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/native" "$work/wine"

# Wine's drive Z: is the Linux root.
winpath() { local p="Z:$1"; printf '%s' "${p//\//\\}"; }

# The lines that carry a path lose it, and the display loses its CRs.
mask() {
  sed -e 's/^\(Scanning [IE][SL][XF] File: \).*$/\1<path>/' -e 's/^\(Generating ROM file: \).*$/\1<path>/' \
      -e 's/^\(\/\|Z:\\\).*$/<path>/' -e 's/\r$//' "$1"
}

# Fixtures: the example, a scan that stops at an unknown record type, a header
# record that carries NULs.
cp "$example" "$work/example.isx"
: >"$work/empty.isx"
mkdir -p "$work/folder.isx"
printf '\x11\x00\x00\x00\x07\x03\x00\x00\x00\x01\x02\x03\x42' >"$work/bad.isx"
{ printf '\x49HDR\x00\x00with NULs'; head -c 17 /dev/zero
  printf '\x11\x00\x02\x00\x07\x02\x00\x00\x00\xAA\xBB\x14'; } >"$work/padded.isx"
# The generator's ELF program and its bad forms: the 32-bit reader seeks in the file.
"$isxgen" elf "$work/program.elf"
"$isxgen" elf-bad "$work"
"$native" -q -o "$work/checked.vb" "$work/example.isx" 2>/dev/null
# 16 bytes at FFFFFFF8: they would wrap round onto the code at 0.
printf '\x11\xF8\xFF\xFF\xFF\x10\x00\x00\x00AAAAAAAABBBBBBBB' >"$work/wraps.isx"

passed=0
failed=0
fail() { echo "FAIL: $case_name: $*"; ok=0; }

# run_case NAME STATUS ROM_EXPECTED ARGS... ; {in}, {rom}, {log} in ARGS name the
# files of each side, {in:FILE} an input.
run_case() {
  case_name="$1" want="$2" rom_expected="$3"
  shift 3
  ok=1
  local side status_native status_wine
  for side in native wine; do
    local dir="$work/$side" args=() a
    rm -f "$dir"/*
    for a in "$@"; do
      case "$a" in
        {rom}) a="$dir/out.VB" ;;
        {log}) a="$dir/out.LOG" ;;
        {rom-again}) a="$dir/./out.VB" ;;
        {missing-folder}) a="$dir/no such folder/out.VB" ;;
        {in:*}) a="$work/${a#\{in:}"; a="${a%\}}" ;;
      esac
      [ "$side" = wine ] && [[ "$a" == /* ]] && a="$(winpath "$a")"
      args+=("$a")
    done
    if [ "$side" = native ]; then
      "$native" "${args[@]}" >"$dir/stdout" 2>"$dir/stderr" </dev/null
      status_native=$?
    else
      wine "$exe" "${args[@]}" >"$dir/stdout" 2>"$dir/stderr" </dev/null
      status_wine=$?
    fi
  done

  [ "$status_native" = "$want" ] || fail "native exit $status_native, expected $want: $(cat "$work/native/stderr")"
  [ "$status_wine" = "$want" ] || fail "Wine exit $status_wine, expected $want: $(cat "$work/wine/stderr")"
  if [ "$rom_expected" = yes ]; then
    [ -f "$work/native/out.VB" ] || fail "native wrote no ROM"
    cmp -s "$work/native/out.VB" "$work/wine/out.VB" || fail "the ROMs differ"
  else
    [ ! -e "$work/native/out.VB" ] && [ ! -e "$work/wine/out.VB" ] || fail "a ROM was written"
  fi
  if [ -f "$work/native/out.LOG" ] || [ -f "$work/wine/out.LOG" ]; then
    cmp -s <(mask "$work/native/out.LOG") <(mask "$work/wine/out.LOG") || fail "the logs differ beyond their paths"
    # The log keeps its CR LF line ends on both systems, none after the last line.
    [ "$(grep -c $'\r$' "$work/wine/out.LOG")" = "$(grep -c $'\r$' "$work/native/out.LOG")" ] || fail "line ends differ"
  fi
  cmp -s <(mask "$work/native/stdout") <(mask "$work/wine/stdout") || fail "the displays differ beyond their paths"
  # A check's findings are its report, on stdout.
  if [ "$want" != 0 ] && [[ " $* " != *" --check "* ]]; then
    grep -q '^haldrim-cli: ' "$work/native/stderr" || fail "native said nothing on stderr"
    grep -q '^haldrim-cli: ' "$work/wine/stderr" || fail "Wine said nothing on stderr"
  fi
  if [ "$ok" = 1 ]; then
    echo "ok: $case_name"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

run_case "example with its log" 0 yes -l {log} -o {rom} {in:example.isx}
run_case "header options" 0 yes -t "WINE TEST" -m AB -g WXYZ -n 0x07 -l {log} -o {rom} {in:example.isx}
run_case "header record with NULs" 0 yes -l {log} -o {rom} {in:padded.isx}
run_case "failed scan, not forced" 1 no -l {log} -o {rom} {in:bad.isx}
run_case "failed scan, forced" 1 yes --force -l {log} -o {rom} {in:bad.isx}
run_case "missing input" 2 no -l {log} -o {rom} {in:missing.isx}
run_case "ROM in a missing folder" 2 no -o {missing-folder} {in:example.isx}
run_case "bad option value" 2 no -n 256 -o {rom} {in:example.isx}
run_case "empty input" 1 no -l {log} -o {rom} {in:empty.isx}
run_case "a folder as input" 2 no -o {rom} {in:folder.isx}
run_case "the log naming the ROM" 2 no -o {rom} -l {rom-again} {in:example.isx}
run_case "ELF program with its log" 0 yes -l {log} -o {rom} {in:program.elf}
run_case "ELF program filled with 0x00" 0 yes --fill 0x00 -o {rom} {in:program.elf}
run_case "ELF with nothing to load" 1 no -l {log} -o {rom} {in:bss-only.elf}
run_case "ELF segment past the end of the file" 2 no -l {log} -o {rom} {in:segment-past-end.elf}
run_case "ELF for another machine" 2 no -o {rom} {in:machine-62.elf}
# Titles beyond ASCII reach the program as wide text under Wine, as UTF-8 natively;
# both must write the same Shift-JIS bytes.
export LC_ALL=C.UTF-8
run_case "a title in kanji and half-width katakana" 0 yes -t "漢字ｹﾞｰﾑ" -o {rom} {in:example.isx}
run_case "a title with no Shift-JIS form" 2 no -t "café" -o {rom} {in:example.isx}
run_case "a title with only a one-way form" 2 no -t "¥100" -o {rom} {in:example.isx}
run_case "a title in private use" 2 no -t $'\xee\x80\x80' -o {rom} {in:example.isx}
run_case "a title in full-width forms" 0 yes -t "ＡＢ～－１Ⅱ∵ⅱ" -o {rom} {in:example.isx}
run_case "a title with a control character" 2 no -t $'A\x1b[31m' -o {rom} {in:example.isx}
run_case "padded to 2 MiB" 0 yes --pad-to 2M -o {rom} {in:example.isx}
run_case "a record past FFFFFFFF" 2 no -l {log} -o {rom} {in:wraps.isx}
run_case "a ROM checked" 1 no --check {in:checked.vb}

# Binary data through the standard streams: no CR may creep in on Windows.
case_name="the ROM through standard output, the input through standard input"
ok=1
"$native" -q -o "$work/piped-native.vb" "$work/example.isx" 2>/dev/null
wine "$exe" -q -o - - <"$work/example.isx" >"$work/piped-wine.vb" 2>/dev/null || fail "Wine exit $?"
cmp -s "$work/piped-native.vb" "$work/piped-wine.vb" || fail "the ROMs differ"
if [ "$ok" = 1 ]; then echo "ok: $case_name"; passed=$((passed + 1)); else failed=$((failed + 1)); fi

# Through a real pipe, read as it comes; an ELF (read at offsets) is kept whole first.
for input in example.isx program.elf; do
  case_name="$input through a pipe"
  ok=1
  "$native" -q -o "$work/piped-native.vb" "$work/$input" 2>/dev/null
  cat "$work/$input" | wine "$exe" -q -o - - >"$work/piped-wine.vb" 2>"$work/wine/stderr" || fail "Wine exit $?: $(cat "$work/wine/stderr")"
  cmp -s "$work/piped-native.vb" "$work/piped-wine.vb" || fail "the ROMs differ"
  if [ "$ok" = 1 ]; then echo "ok: $case_name"; passed=$((passed + 1)); else failed=$((failed + 1)); fi
done

# The ROM and the log put in place together leave nothing else behind; a ROM whose
# lock is there is another run's, and nothing is written.
case_name="the ROM's lock"
ok=1
rm -rf "$work/wine" && mkdir -p "$work/wine"
wine "$exe" -q -o "$(winpath "$work/wine/out.VB")" -l "$(winpath "$work/wine/out.LOG")" \
  "$(winpath "$work/example.isx")" >/dev/null 2>&1 || fail "Wine exit $?"
[ "$(ls -A "$work/wine" | tr '\n' ' ')" = "out.LOG out.VB " ] || fail "left behind: $(ls -A "$work/wine")"
cp "$work/wine/out.VB" "$work/earlier.VB"
: >"$work/wine/out.VB.lock"
wine "$exe" -q -o "$(winpath "$work/wine/out.VB")" -t "NEW" "$(winpath "$work/example.isx")" >/dev/null \
  2>"$work/wine/stderr"
status=$?
[ "$status" = 2 ] || fail "Wine exit $status, expected 2"
grep -q 'another run is writing it' "$work/wine/stderr" || fail "stderr: $(cat "$work/wine/stderr")"
cmp -s "$work/wine/out.VB" "$work/earlier.VB" || fail "the ROM was replaced"
if [ "$ok" = 1 ]; then echo "ok: $case_name"; passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
