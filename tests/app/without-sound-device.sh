#!/bin/sh
# The game on a machine without a sound server or sound card: one line of its own says there is no
# sound, nothing else is printed (the ALSA library and OpenAL Soft have their own complaints), and the
# game goes on (still running after three seconds). Skipped (77) on a machine with a sound card.
set -u
program=$1

[ -e /dev/snd ] && { echo "this machine has a sound card"; exit 77; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
# ALSA is what OpenAL Soft falls back on when no sound server answers.
output=$(env -u PULSE_SERVER XDG_RUNTIME_DIR="$runtime" ALSOFT_DRIVERS=alsa timeout 3 "$program" 2>&1 >/dev/null)
status=$?

# The offscreen platform's own warning, which a real display does not give.
output=$(printf '%s\n' "$output" | grep -v '^This plugin does not support propagateSizeHints()$')
if [ "$status" -ne 124 ]; then
    echo "the game ended with status $status instead of running on:"
    echo "$output"
    exit 1
fi
if [ "$output" != "vindrel: no sound: no audio device can be opened" ]; then
    echo "expected one line saying there is no sound, got:"
    echo "$output"
    exit 1
fi
