#!/bin/sh
# Makes the private Wine prefix in which the Windows build's tests run, once: a bare Windows with
# Wine's own fonts, no Mono or Gecko, nothing of the user's, and no menu builder: no entry of
# it reaches the host's desktop. Usage: wine-prefix.sh <folder>
set -eu
prefix="$1"
[ -f "$prefix/.vindrel-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Two builds starting at once must not both make it.
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.vindrel-ready" ] && exit 0
wineboot -i >/dev/null 2>&1
wineserver -w
touch "$prefix/.vindrel-ready"
