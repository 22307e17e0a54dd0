#!/usr/bin/env bash
# Boots ROMs in mednafen and says where the CPU is after it has run a while: a ROM
# boots when its program counter is in the ROM window (07000000-07FFFFFF).
#   boot-in-emulator.sh CLI ISXGEN EXAMPLES_DIR
# converts the bundled examples (with the header options a user gives), every ELF
# layout of the public linker scripts and one padded to a cart's size, then boots each
# ROM on a private Xvfb; a ROM of erased bytes first shows that the check can fail.
# mednafen saves its state when told to end; the state holds the CPU's registers.
set -euo pipefail
cli="$1" isxgen="$2" examples="$3"
mednafen="$(command -v mednafen || echo /usr/games/mednafen)"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "boot-in-emulator: $*" >&2; exit 1; }

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb gave no display"
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"

# CPU time of a process in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# Runs ROM until mednafen has emulated for a CPU-second after its video came up,
# ends it, and prints the program counter of the state it saved.
program_counter() {
  local rom="$1" home="$work/home-$(basename "$1")" pid start ticks limit
  mkdir -p "$home"
  : >"$home/out.log"
  HOME="$home" "$mednafen" -sound 0 -autosave 1 "$rom" >"$home/out.log" 2>&1 &
  pid=$!
  limit=1200
  while ! grep -q "Initializing video" "$home/out.log"; do
    kill -0 "$pid" 2>/dev/null || { cat "$home/out.log" >&2; fail "mednafen ended before its video came up for $rom"; }
    [ $((limit--)) -gt 0 ] || fail "mednafen's video did not come up for $rom"
    sleep 0.1
  done
  start=$(cpu_ticks "$pid")
  ticks=$(getconf CLK_TCK)
  limit=1200
  while [ $(( $(cpu_ticks "$pid") - start )) -lt "$ticks" ]; do
    kill -0 "$pid" 2>/dev/null || { cat "$home/out.log" >&2; fail "mednafen ended early for $rom"; }
    [ $((limit--)) -gt 0 ] || fail "mednafen did not run $rom"
    sleep 0.1
  done
  kill -TERM "$pid"
  wait "$pid" || true
  local state
  state="$(find "$home/.mednafen/mcs" -name '*.mca' | head -n 1)"
  [ -n "$state" ] || fail "mednafen saved no state for $rom"
  python3 - "$state" <<'PY'
import gzip, struct, sys
data = gzip.decompress(open(sys.argv[1], "rb").read())
# A variable is its name's length, the name, its size and its bytes.
marker = b"\x02PC\x04\x00\x00\x00"
at = data.find(marker)
if at < 0 or data.find(marker, at + 1) >= 0:
    sys.exit("no single PC in the state")
print("%08X" % struct.unpack_from("<I", data, at + len(marker))[0])
PY
}

"$isxgen" elf-layouts "$work"
roms=()
for elf in "$work"/*.elf; do
  "$cli" -q -o "${elf%.elf}.VB" "$elf" 2>/dev/null || fail "cannot convert $elf"
  roms+=("${elf%.elf}.VB")
done
"$cli" -q -t "MY GAME" -m HB -g MYGM -o "$work/example.VB" "$examples/example.isx" || fail "example"
"$cli" -q -o "$work/example-header.VB" "$examples/example-header.isx" || fail "example-header"
"$cli" -q --pad-to 512K -o "$work/padded.VB" "$work/vectors-stored-at-the-top.elf" || fail "padded"
roms+=("$work/example.VB" "$work/example-header.VB" "$work/padded.VB")

# The check itself must be able to fail: a ROM of erased bytes goes nowhere useful.
head -c 8192 /dev/zero | tr '\0' '\377' >"$work/erased.VB"
pc="$(program_counter "$work/erased.VB")"
if [[ "$pc" =~ ^07[0-9A-F]{6}$ ]]; then fail "an erased ROM reads as booting (PC $pc)"; fi
echo "does not boot, as it should not: erased.VB (PC $pc)"

status=0
for rom in "${roms[@]}"; do
  pc="$(program_counter "$rom")"
  if [[ "$pc" =~ ^07[0-9A-F]{6}$ ]]; then
    echo "boots: $(basename "$rom") (PC $pc)"
  else
    echo "does not boot: $(basename "$rom") (PC $pc)" >&2
    status=1
  fi
done
exit $status
