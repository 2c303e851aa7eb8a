#!/bin/sh
# check-package.sh CPACK BUILD_DIR SCRATCH_DIR VERSION
# Builds the Debian package from BUILD_DIR with CPACK, unpacks it into SCRATCH_DIR (never into
# the machine), checks where its files lie and starts the unpacked game headless.
set -eu
cpack=$1 build=$2 scratch=$3 version=$4

fail() { echo "package check: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/home"
chmod 700 "$scratch/home"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }

deb=$scratch/out/vindrel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$scratch/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vindrel ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "section is '$(field Section)'"
# Computed from the program's libraries, not written by hand.
for library in libqt6widgets6 libopenal1 libc6; do
    field Depends | grep -q "$library" || fail "Depends lacks $library: $(field Depends)"
done

# Native on a Wayland desktop when Qt's Wayland platform is there, XWayland otherwise.
field Recommends | grep -qw qt6-wayland || fail "Recommends lacks qt6-wayland: $(field Recommends)"

dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
for path in \
    usr/games/vindrel \
    usr/share/applications/vindrel.desktop \
    usr/share/metainfo/example.quarnsoft.vindrel.metainfo.xml \
    usr/share/icons/hicolor/16x16/apps/vindrel.png \
    usr/share/icons/hicolor/22x22/apps/vindrel.png \
    usr/share/icons/hicolor/24x24/apps/vindrel.png \
    usr/share/icons/hicolor/32x32/apps/vindrel.png \
    usr/share/icons/hicolor/48x48/apps/vindrel.png \
    usr/share/icons/hicolor/64x64/apps/vindrel.png \
    usr/share/icons/hicolor/128x128/apps/vindrel.png \
    usr/share/icons/hicolor/256x256/apps/vindrel.png \
    usr/share/man/man6/vindrel.6.gz \
    usr/share/doc/vindrel/copyright \
    usr/share/doc/vindrel/changelog.gz
do
    [ -f "$root/$path" ] || fail "missing /$path"
done
[ -x "$root/usr/games/vindrel" ] || fail "/usr/games/vindrel is not executable"
stray=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr; find usr -mindepth 1 -maxdepth 1 ! -name games ! -name share)
[ -z "$stray" ] || fail "files outside /usr/games and /usr/share: $stray"
zcat "$root/usr/share/man/man6/vindrel.6.gz" | grep -q '^\.TH VINDREL 6 ' || fail "manual page has no title line"
zcat "$root/usr/share/man/man6/vindrel.6.gz" | grep -q "Vindrel $version" || fail "manual page names another version"

game=$root/usr/games/vindrel
[ "$("$game" --version)" = "vindrel $version" ] || fail "--version prints '$("$game" --version)'"

# Started headless, the game shows its window, stays up for a second and ends on
# SIGTERM. Pictures and sounds are read before the window is shown; a missing one
# would be reported on stderr by then.
XDG_RUNTIME_DIR=$scratch/home HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config \
QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null \
    "$game" >"$scratch/game.out" 2>"$scratch/game.err" &
pid=$!
# Qt's offscreen platform says so when a window of fixed size is shown.
shown="does not support propagateSizeHints"
waited=0
until grep -q "$shown" "$scratch/game.err"; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before showing its window: $(cat "$scratch/game.err")"
    [ "$waited" -lt 600 ] || { kill "$pid"; fail "no window shown in 60 s"; }
    sleep 0.1
    waited=$((waited + 1))
done
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the game did not stay up: $(cat "$scratch/game.err")"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 143 ] || fail "the game ended with status $status on SIGTERM"
if grep '^vindrel:' "$scratch/game.err" >&2; then
    fail "the unpacked game misses some of its pictures or sounds"
fi
echo "package check: $(basename "$deb") passed"
