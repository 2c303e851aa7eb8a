#!/bin/sh
# keep-user-units.sh KEEP_USER_UNITS SCRATCH
# An install that enables user units and adds an autostart entry, in scratch folders: afterwards
# only what was there before is left, and the install's status comes through.
set -eu
keep=$1 scratch=$2
rm -rf "$scratch"
units=$scratch/systemd/user autostart=$scratch/xdg/autostart
mkdir -p "$units/sockets.target.wants" "$units/default.target.wants" "$autostart"
ln -s /usr/lib/systemd/user/pipewire-pulse.socket "$units/sockets.target.wants/pipewire-pulse.socket"
ln -s /usr/lib/systemd/user/pipewire.service "$units/default.target.wants/pipewire.service"
echo '[Desktop Entry]' >"$autostart/at-spi-dbus-bus.desktop"
find "$scratch" | sort >"$scratch.before"

# What installing PulseAudio and WirePlumber does, then a failed step.
install='
ln -s /usr/lib/systemd/user/pulseaudio.socket "$0/sockets.target.wants/pulseaudio.socket"
ln -s /usr/lib/systemd/user/pulseaudio.service "$0/default.target.wants/pulseaudio.service"
mkdir "$0/pipewire.service.wants"
ln -s /usr/lib/systemd/user/wireplumber.service "$0/pipewire.service.wants/wireplumber.service"
ln -sf /usr/lib/systemd/user/pipewire.service "$0/default.target.wants/pipewire.service"
echo "[Desktop Entry]" >"$1/pulseaudio.desktop"
exit 3'
status=0
VINDREL_USER_UNITS=$units VINDREL_AUTOSTART=$autostart sh "$keep" sh -c "$install" "$units" "$autostart" \
    || status=$?
[ "$status" -eq 3 ] || { echo "the install's status 3 came back as $status" >&2; exit 1; }
find "$scratch" | sort >"$scratch.after"
diff -u "$scratch.before" "$scratch.after" || { echo "the install's units and entries were not taken back" >&2; exit 1; }
