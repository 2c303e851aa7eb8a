#!/bin/sh
# Runs a Windows test program under Wine with its sound going to a private PulseAudio server: its own
# runtime directory, one null sink that plays nowhere, the native protocol on a private socket, no
# autospawn. The sink's monitor is recorded on the host (parec, mono 16-bit at 44.1 kHz) into a file
# the test reads as it grows; the test has no PulseAudio client library of its own, and recording
# through Wine's waveIn would time the sink with the very stack under test. While the test runs, it
# may ask for the server to be killed and started again (request files in a control directory).
# Everything started here is ended here, also on failure; the Wine server of the prefix, shared with
# the suite's other Wine tests, ends by itself a few seconds after its last program.
#
# usage: with-private-pulse.sh [--no-server] PROGRAM [ARGUMENTS...]
#   --no-server  no server at all: Wine's PulseAudio driver finds nothing to connect to.
# Environment: WINE (default wine), WINEPREFIX (default: wine-prefix beside PROGRAM).
set -u

noServer=false
if [ "${1:-}" = --no-server ]; then
    noServer=true
    shift
fi
if [ $# -lt 1 ]; then
    echo "usage: $0 [--no-server] program [arguments]" >&2
    exit 2
fi
program=$1
shift
wine=${WINE:-wine}

dir=$(mktemp -d "${TMPDIR:-/tmp}/vindrel-wine-pulse-XXXXXX") || exit 1
mkdir -p "$dir/runtime" "$dir/home" "$dir/control"

# Ended with this script even if it is killed outright.
dieWithParent=""
if command -v setpriv >/dev/null 2>&1; then
    dieWithParent="setpriv --pdeathsig KILL"
fi

# Ends a process by its id: TERM, then KILL after 5 s.
endProcess() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    tries=0
    while kill -0 "$1" 2>/dev/null && [ $tries -lt 100 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

pidIn() {
    cat "$1" 2>/dev/null
}

cleanup() {
    endProcess "$(pidIn "$dir/test.pid")"
    endProcess "$(pidIn "$dir/watcher.pid")"
    endProcess "$(pidIn "$dir/recorder.pid")"
    endProcess "$(pidIn "$dir/server.pid")"
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

cat >"$dir/server.pa" <<EOF
load-module module-null-sink sink_name=vindrel_sink
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
EOF
printf 'autospawn = no\n' >"$dir/client.conf"
export PULSE_CLIENTCONFIG="$dir/client.conf"
if $noServer; then
    export PULSE_SERVER="unix:$dir/no-server"
else
    export PULSE_SERVER="unix:$dir/native"
fi
export PULSE_SINK=vindrel_sink

# Starts the server and waits until it accepts clients.
startServer() {
    rm -f "$dir/native"
    XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime" HOME="$dir/home" \
        $dieWithParent env -u PULSE_SERVER -u DBUS_SESSION_BUS_ADDRESS \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-module-loading \
        -F "$dir/server.pa" >>"$dir/server.log" 2>&1 &
    echo $! >"$dir/server.pid"
    tries=0
    until pactl info >/dev/null 2>&1; do
        if ! kill -0 "$(pidIn "$dir/server.pid")" 2>/dev/null; then
            echo "with-private-pulse: the sound server pulseaudio ended at start-up:" >&2
            cat "$dir/server.log" >&2
            return 1
        fi
        if [ $tries -ge 300 ]; then
            echo "with-private-pulse: the sound server did not accept clients within 15 s" >&2
            return 1
        fi
        sleep 0.05
        tries=$((tries + 1))
    done
}

recordedBytes() {
    stat -c %s "$dir/sink.raw" 2>/dev/null || echo 0
}

# Records the sink's monitor, appending to the one recording, and waits until the recording flows:
# a null sink that has just been asked for a recording first sleeps through ~2 s of silence before it
# works at the recorder's latency, and a tone played meanwhile is never recorded.
startRecorder() {
    before=$(recordedBytes)
    $dieWithParent parec -d vindrel_sink.monitor --format=s16le --rate=44100 --channels=1 --latency-msec=10 \
        >>"$dir/sink.raw" 2>>"$dir/recorder.log" &
    echo $! >"$dir/recorder.pid"
    tries=0
    # 200 ms of the sink.
    while [ "$(recordedBytes)" -lt $((before + 17640)) ]; do
        if [ $tries -ge 300 ]; then
            echo "with-private-pulse: the sink's recording did not flow within 15 s" >&2
            cat "$dir/recorder.log" >&2
            return 1
        fi
        sleep 0.05
        tries=$((tries + 1))
    done
}

killServer() {
    kill -9 "$(pidIn "$dir/server.pid")" 2>/dev/null
    wait "$(pidIn "$dir/server.pid")" 2>/dev/null
    tries=0
    while kill -0 "$(pidIn "$dir/server.pid")" 2>/dev/null && [ $tries -lt 100 ]; do
        sleep 0.05
        tries=$((tries + 1))
    done
    # Its recorder goes with it.
    endProcess "$(pidIn "$dir/recorder.pid")"
    rm -f "$dir/server.pid" "$dir/recorder.pid" "$dir/native"
}

# Answers the test's requests until it is ended.
watch() {
    while :; do
        if [ -e "$dir/control/kill" ]; then
            rm -f "$dir/control/kill"
            killServer
            touch "$dir/control/killed"
        fi
        if [ -e "$dir/control/start" ]; then
            rm -f "$dir/control/start"
            if startServer && startRecorder; then
                touch "$dir/control/started"
            fi
        fi
        sleep 0.02
    done
}

export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "$program")" && pwd)/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
fi
# Wine's PulseAudio driver and no other: without a server there is then no sound at all, rather than
# sound through whatever else Wine finds.
if ! grep -q '^"Audio"="pulse"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f >/dev/null 2>&1
fi

if ! $noServer; then
    startServer || exit 1
    startRecorder || exit 1
    export VINDREL_SINK_RECORDING="$dir/sink.raw"
    export VINDREL_SOUND_SERVER_CONTROL="$dir/control"
    watch &
    echo $! >"$dir/watcher.pid"
else
    export VINDREL_NO_SOUND_SERVER=1
fi

# In the background, so that a signal to this script ends the test as well.
"$wine" "$program" "$@" &
echo $! >"$dir/test.pid"
wait $!
status=$?
rm -f "$dir/test.pid"
exit $status
