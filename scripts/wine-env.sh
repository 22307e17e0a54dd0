#!/usr/bin/env bash
# A private Wine for the window's tests and for ./run.sh --window.
#
#   wine-env.sh prefix PREFIX        make PREFIX once (wineboot, the fonts of fonts-wine)
#   wine-env.sh start STATE          a private Xvfb and a persistent wineserver for the
#                                    prefix STATE/prefix; their pids and the display go to STATE
#   wine-env.sh run STATE CMD...     run CMD with that display and prefix
#   wine-env.sh stop STATE           end the wineserver and Xvfb by their pids
#   wine-env.sh window PREFIX CMD... make PREFIX if needed and run CMD in it, on the
#                                    caller's own display
#
# Nothing here touches another Wine prefix or another X server: every process this
# script ends is one it started and recorded.
set -euo pipefail

wine_environment() {
  export WINEPREFIX="$1"
  export WINEARCH=win32
  export WINEDEBUG=-all
  # No Mono or Gecko: the programs need neither, and their installers would ask.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

make_prefix() {
  local prefix="$1"
  wine_environment "$prefix"
  # The mark is written last, so a prefix cut short is made again.
  if [ ! -f "$prefix/.haldrim-ready" ]; then
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    wineboot --init >/dev/null 2>&1
    # Wine does not look in /usr/share/wine/fonts on its own: without these,
    # "Fixedsys" and "MS Sans Serif" fall back to proportional faces.
    local fonts="$prefix/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$fonts/"
    # wineboot leaves its own wineserver running for a few seconds; let it go
    # before anyone else uses the prefix.
    wineserver -w
    touch "$prefix/.haldrim-ready"
  fi
}

pid_alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

# True when the recorded pid is still the program we started, not a process that
# got the number after ours ended.
pid_is() { pid_alive "$1" && [[ "$(cat "/proc/$1/comm" 2>/dev/null)" == "$2"* ]]; }

# Waits up to $2 seconds for process $1 to end.
wait_gone() {
  local pid="$1" limit=$(( $2 * 10 ))
  while pid_alive "$pid" && [ "$limit" -gt 0 ]; do
    sleep 0.1
    limit=$((limit - 1))
  done
  ! pid_alive "$pid"
}

start() {
  local state="$1"
  mkdir -p "$state"
  state="$(cd "$state" && pwd)"
  # A run that died may have left its servers behind: end them first.
  stop "$state" 2>/dev/null || true

  # Xvfb picks a free display number itself and writes it to fd 3.
  : >"$state/display"
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  local limit=300
  while [ ! -s "$state/display" ]; do
    pid_alive "$(cat "$state/xvfb.pid")" || { echo "wine-env.sh: Xvfb did not start" >&2; cat "$state/xvfb.log" >&2; exit 1; }
    [ $((limit--)) -gt 0 ] || { echo "wine-env.sh: Xvfb gave no display number" >&2; exit 1; }
    sleep 0.1
  done
  export DISPLAY=":$(tr -dc 0-9 <"$state/display")"

  make_prefix "$state/prefix"
  # One wineserver for every test of the run, so each program starts quickly.
  setsid wineserver -f -p </dev/null >"$state/wineserver.log" 2>&1 &
  echo $! >"$state/wineserver.pid"
  # Wine's own services start with the first program and keep its output open:
  # start them here, on /dev/null, so no test's output pipe waits for them.
  # No window manager runs on this display: unmanaged windows get Wine's own
  # frame and caption, and hiding a window does not wait two seconds for a
  # manager that never answers.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >"$state/boot.log" 2>&1
  echo "wine-env.sh: display $DISPLAY, prefix $state/prefix"
}

run() {
  local state="$1"
  shift
  state="$(cd "$state" && pwd)"
  wine_environment "$state/prefix"
  export DISPLAY=":$(tr -dc 0-9 <"$state/display")"
  exec "$@"
}

stop() {
  local state="$1" pid
  if [ -f "$state/wineserver.pid" ]; then
    pid="$(cat "$state/wineserver.pid")"
    if pid_is "$pid" wineserver; then
      # Ask this prefix's server to end its programs and itself, then make sure.
      (wine_environment "$state/prefix"; wineserver -k 2>/dev/null) || true
      wait_gone "$pid" 10 || kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$state/wineserver.pid"
  fi
  if [ -f "$state/xvfb.pid" ]; then
    pid="$(cat "$state/xvfb.pid")"
    if pid_is "$pid" Xvfb; then
      kill -TERM "$pid" 2>/dev/null || true
      wait_gone "$pid" 10 || kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$state/xvfb.pid"
  fi
}

case "${1:-}" in
  prefix) [ $# -eq 2 ] || exit 2; make_prefix "$2" ;;
  start) [ $# -eq 2 ] || exit 2; start "$2" ;;
  stop) [ $# -eq 2 ] || exit 2; stop "$2" ;;
  run) [ $# -ge 3 ] || exit 2; shift; run "$@" ;;
  window) [ $# -ge 3 ] || exit 2; make_prefix "$2"; shift 2; exec "$@" ;;
  *) echo "usage: wine-env.sh prefix PREFIX | start STATE | run STATE CMD... | stop STATE | window PREFIX CMD..." >&2; exit 2 ;;
esac
