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
