#!/usr/bin/env bash
# Runs a program of the Windows cross build under Wine: wine-run.sh PREFIX PROGRAM [ARG...].
# PREFIX is a Wine prefix of the build's own, made on first use (one caller makes it, the
# others wait). No display, no input, no Wine messages, and no Mono or Gecko installers.
# wine-run.sh --start PREFIX makes the prefix and starts a server that stays until
# wine-run.sh --remove PREFIX ends the prefix's Wine processes and deletes it.
set -euo pipefail
remove=false
start=false
case "${1:-}" in
  --remove) remove=true; shift ;;
  --start) start=true; shift ;;
esac
prefix="$1"
shift
case "$prefix" in
  /*) ;;
  *) echo "wine-run.sh: the prefix must be an absolute path: $prefix" >&2; exit 2 ;;
esac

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

if $remove; then
  [ -d "$prefix" ] && "$wineserver" -k 2>/dev/null || true
  rm -rf "$prefix" "$prefix.lock"
  exit 0
fi

# Under a lock: the prefix made once, and a server that outlives each program by a minute.
# The server and Wine's own processes (services, devices) start apart from the caller's
# output: kept by them, it would stay open after the program ends, and ctest waits for it.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -e "$prefix/.tesslar-ready" ]; then
  "$wine" wineboot --init </dev/null >/dev/null 2>&1
  "$wineserver" -w
  touch "$prefix/.tesslar-ready"
fi
# A whole test run starts one server that stays to its end, so that no program meets a
# server on its way out; a single program keeps one alive for a minute after it.
persist=-p60
$start && persist=-p
if "$wineserver" "$persist" </dev/null >/dev/null 2>&1; then
  "$wine" wineboot </dev/null >/dev/null 2>&1
fi
flock -u 9
exec 9>&-
$start && exit 0

# A program that Wine failed to start leaves no output at all (seen on a busy machine,
# when a new program meets the server as it shuts down): such a start is tried once
# more. A program that ran prints something or fails on its own.
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  status=0
  "$wine" "$@" </dev/null >"$out" 2>"$err" || status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then break; fi
  sleep 2
done
cat "$out"
cat "$err" >&2
exit "$status"
