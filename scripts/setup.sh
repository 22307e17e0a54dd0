#!/usr/bin/env bash
# Installs what the builds and tests need on Debian 12. Idempotent: when every
# package is present it asks apt nothing and returns at once.
set -euo pipefail

want_native=(cmake make g++ libgtest-dev libbenchmark-dev time binutils)
want_win32=(g++-mingw-w64-i686-posix zip unzip)
want_wine=(wine wine32:i386 fonts-wine xvfb imagemagick)
want_hardening=(clang libclang-rt-14-dev clang-tidy cppcheck llvm)
# The page: Debian's emscripten (its optimizer needs Debian's acorn for node), and
# the browser, its driver and Selenium for Debian's own Python.
want_web=(emscripten node-acorn chromium chromium-driver python3-selenium)
# ROMs are booted in an emulator on a private X display to show that they run.
want_emulator=(mednafen xvfb libgl1-mesa-dri python3)

what="${1:-all}"
case "$what" in
  native) want=("${want_native[@]}") ;;
  window) want=("${want_native[@]}" "${want_win32[@]}" "${want_wine[@]}") ;;
  hardening) want=("${want_native[@]}" "${want_hardening[@]}") ;;
  web) want=("${want_native[@]}" "${want_web[@]}") ;;
  all) want=("${want_native[@]}" "${want_win32[@]}" "${want_wine[@]}" "${want_hardening[@]}" "${want_web[@]}"
             "${want_emulator[@]}") ;;
  *) echo "setup.sh: unknown set '$what' (native, window, hardening, web or all)" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  # dpkg-query needs the architecture spelled the way it was installed
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup.sh: missing packages: ${missing[*]}; run as root to install them" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
for p in "${missing[@]}"; do
  case "$p" in
    *:i386)
      if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
      fi ;;
  esac
done
echo "setup.sh: installing ${missing[*]}" >&2
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
