#!/bin/sh
# The game on a machine without OpenAL Soft: one line says there is no sound, and the game
# goes on (still running after three seconds). The library is hidden behind an empty file in
# a mount namespace of the test's own; skipped (77) where that is not allowed.
set -u
program=$1

library=$(/sbin/ldconfig -p | awk '$1 == "libopenal.so.1" { print $NF; exit }')
[ -n "$library" ] || { echo "libopenal.so.1 is not installed"; exit 77; }
unshare -m true 2>/dev/null || { echo "no private mount namespace here"; exit 77; }

empty=$(mktemp)
trap 'rm -f "$empty"' EXIT
output=$(unshare -m sh -c 'mount --bind "$1" "$2" && exec timeout 3 "$3"' hide "$empty" "$library" "$program" 2>&1)
status=$?

if [ "$status" -ne 124 ]; then
    echo "the game ended with status $status instead of running on:"
    echo "$output"
    exit 1
fi
if ! printf '%s\n' "$output" | grep -q '^vindrel: no sound: .*libopenal.so.1'; then
    echo "no line about the missing sound library:"
    echo "$output"
    exit 1
fi
