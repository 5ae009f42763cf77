#!/usr/bin/env bash
# Runs a program of the Windows cross build under Wine: wine-run.sh PREFIX PROGRAM [ARG...].
# PREFIX is a Wine prefix of the build's own, made on first use (one caller makes it, the
# others wait). No display, no input, no Wine messages, and no Mono or Gecko installers.
set -euo pipefail
prefix="$1"
shift

export WINEPREFIX="$prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# A locale every Debian system has; Wine gives it the ANSI code page 1252, which holds
# the umlauts of the tests' file names, and keeps file names in UTF-8 on the Linux side.
export LC_ALL=C.UTF-8
# The prefix is the build's own, so tests may change its HKEY_LOCAL_MACHINE.
export TESSLAR_SCRATCH_REGISTRY=1
unset DISPLAY WAYLAND_DISPLAY

wine="$(command -v wine64 || true)"
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver="$(command -v wineserver64 || command -v wineserver || true)"
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64

ready="$prefix/.tesslar-ready"
if [ ! -e "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -e "$ready" ]; then
    "$wine" wineboot --init </dev/null >/dev/null 2>&1
    "$wineserver" -w
    touch "$ready"
  fi
  flock -u 9
  exec 9>&-
fi

exec "$wine" "$@" </dev/null
