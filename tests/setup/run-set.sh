#!/bin/sh
# run-set.sh INSTALL_DEPS
# The packages of `make run` name no sound server and no compositor: a player's build must not change
# which sound server or desktop the machine starts. The test set, which does hold them, shows that
# the listing finds them.
set -eu
install_deps=$1
servers='^(pulseaudio|pipewire.*|wireplumber|jackd.*|sway|weston|mutter|kwin.*|labwc|wayfire|cage|hyprland|gnome-shell|xserver-xorg.*)$'

run=$(sh "$install_deps" --print run)
test=$(sh "$install_deps" --print test)
echo "$run" | grep -qx qt6-base-dev || { echo "the run set lacks qt6-base-dev: $run" >&2; exit 1; }
for p in pulseaudio pipewire-pulse wireplumber sway; do
    echo "$test" | grep -qx "$p" || { echo "the test set lacks $p; is the listing right?" >&2; exit 1; }
done
found=$(echo "$run" | grep -E "$servers" || true)
[ -z "$found" ] || { echo "the run set names a sound server or a compositor:" $found >&2; exit 1; }
echo "run set: $(echo $run)"
