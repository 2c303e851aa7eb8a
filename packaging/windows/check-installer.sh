#!/bin/sh
# check-installer.sh CPACK BUILD_DIR SCRATCH_DIR VERSION CHECKER PREFIX_SCRIPT
# Builds the zip and the installer from BUILD_DIR with CPACK, installs silently into a Wine prefix
# of this test's own (with Wine's menu builder off and a scratch home, so nothing reaches the
# host's desktop), checks the files, the Start-menu shortcut and the uninstall entry, starts the
# game from its shortcut on a private X server, and uninstalls silently: nothing of the game may
# stay but the best results.
set -eu
cpack=$1 build=$2 scratch=$3 version=$4 checker=$5 prefixScript=$6

fail() { printf 'installer check: %s\n' "$*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/home"
export HOME="$scratch/home" WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
    || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
zip=$scratch/out/vindrel-$version-win64.zip
setup=$scratch/out/vindrel-$version-win64-setup.exe
[ -f "$zip" ] && [ -f "$setup" ] || fail "cpack made only: $(ls "$scratch/out")"

# A private X server for the whole run, as a desktop is there: Wine keeps the display that its
# first program found for the rest of the session.
exec 8>"$scratch/display"
Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
exec 8>&-
waited=0
until [ -s "$scratch/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    [ "$waited" -lt 300 ] || fail "Xvfb gave no display in 30 s"
    sleep 0.1
    waited=$((waited + 1))
done
export DISPLAY=":$(cat "$scratch/display")"
sh "$prefixScript" "$WINEPREFIX"
# Runs a Windows program; its output without Windows' CR, its messages (and Wine's) kept aside.
win() {
    status=0
    wine "$@" >"$scratch/wine.out" 2>>"$scratch/wine.err" || status=$?
    tr -d '\r' <"$scratch/wine.out"
    return "$status"
}
localAppData=$(win cmd /c echo %LOCALAPPDATA%)
appData=$(win cmd /c echo %APPDATA%)
install="$localAppData\\Programs\\Vindrel"
link="$appData\\Microsoft\\Windows\\Start Menu\\Programs\\Vindrel.lnk"
unixInstall=$(winepath -u "$install" 2>/dev/null)
unixLink=$(winepath -u "$link" 2>/dev/null)
uninstallKey='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vindrel'
recordKey='HKCU\Software\Quarnsoft\Vindrel\Rekord'

wine "$setup" /S || fail "the silent install ended with status $?"
wineserver -w

# The zip's files, no more and no fewer, and the uninstaller.
(cd "$scratch" && cmake -E tar xf "$zip")
(cd "$scratch/vindrel-$version-win64" && find . -type f | sort) >"$scratch/zip-files"
echo ./uninstall.exe >>"$scratch/zip-files"
sort -o "$scratch/zip-files" "$scratch/zip-files"
[ -d "$unixInstall" ] || fail "nothing installed in $install"
(cd "$unixInstall" && find . -type f | sort) >"$scratch/installed-files"
diff -u "$scratch/zip-files" "$scratch/installed-files" >&2 || fail "the installed files are not the zip's"
for file in $(cd "$scratch/vindrel-$version-win64" && find . -type f); do
    cmp -s "$scratch/vindrel-$version-win64/$file" "$unixInstall/$file" || fail "$file differs from the zip's"
done
stray=$(find "$HOME" -mindepth 1 -not -type d)
[ -z "$stray" ] || fail "Wine wrote into the home folder: $stray"

[ -f "$unixLink" ] || fail "no Start-menu shortcut at $link"
win "$checker" shortcut "$link" >"$scratch/shortcut" || fail "the shortcut cannot be read: $(tail -n 5 "$scratch/wine.err")"
for expected in "target=$install\\vindrel.exe" "icon=$install\\vindrel.exe,0"; do
    grep -qxF "$expected" "$scratch/shortcut" || fail "the shortcut lacks '$expected': $(cat "$scratch/shortcut")"
done

# reg query prints "    NAME    TYPE    DATA".
win reg query "$uninstallKey" >"$scratch/uninstall-entry" || fail "no uninstall entry $uninstallKey"
value() { sed -n "s/^    $1    REG_[A-Z_]*    //p" "$scratch/uninstall-entry"; }
check() {
    [ "$(value "$1")" = "$2" ] || fail "uninstall entry: $1 is '$(value "$1")', not '$2'"
}
check DisplayName Vindrel
check DisplayVersion "$version"
check Publisher Quarnsoft
check DisplayIcon "$install\\vindrel.exe,0"
check InstallLocation "$install"
check UninstallString "\"$install\\uninstall.exe\""
check QuietUninstallString "\"$install\\uninstall.exe\" /S"
check NoModify 0x1
check NoRepair 0x1
# The size in kilobytes, within a kilobyte a file of the installed files' sum.
bytes=$(cd "$unixInstall" && find . -type f -exec stat -c %s {} + | awk '{ s += $1 } END { print s }')
files=$(wc -l <"$scratch/installed-files")
kilobytes=$(printf '%d' "$(value EstimatedSize)")
difference=$((kilobytes - bytes / 1024))
[ "${difference#-}" -le "$files" ] || fail "EstimatedSize is $kilobytes KB, the files take $((bytes / 1024)) KB"

# Started from its shortcut, the installed game shows its window and ends when it is closed.
win "$checker" play "$link" Vindrel >"$scratch/played" \
    || fail "the installed game did not show its window and end: $(tail -n 5 "$scratch/wine.err")"
for expected in "image=$install\\vindrel.exe" "exit=0"; do
    grep -qxF "$expected" "$scratch/played" || fail "the game from the shortcut: no '$expected' in: $(cat "$scratch/played")"
done
# The 512 x 512 board under the menu bar.
client=$(sed -n 's/^client=//p' "$scratch/played")
[ "${client%x*}" = 512 ] && [ "${client#*x}" -gt 512 ] || fail "the game's window is $client, not the board and its menu"
wineserver -w

# A record of an earlier game, as the game writes it.
wine reg add "$recordKey" /v "tonu 1" /t REG_DWORD /d 12 /f >/dev/null 2>&1
wine reg add "$recordKey" /v "jmeno 1" /t REG_SZ /d "Jana" /f >/dev/null 2>&1

# Uninstalled as "Apps" does it without asking: its quiet command. The uninstaller copies itself
# away and works from there, so the end is the entry and the files gone.
uninstaller=$(value QuietUninstallString | sed 's/^"\([^"]*\)".*/\1/')
wine "$uninstaller" /S || fail "the silent uninstall ended with status $?"
waited=0
while [ -e "$unixInstall" ] || win reg query "$uninstallKey" >/dev/null; do
    [ "$waited" -lt 1200 ] || fail "the uninstall left $install or its entry for 120 s"
    sleep 0.1
    waited=$((waited + 1))
done
wineserver -w
[ ! -e "$unixLink" ] || fail "the uninstall left the Start-menu shortcut"
left=$(find "$WINEPREFIX/drive_c" -iname '*vindrel*')
[ -z "$left" ] || fail "the uninstall left: $left"
# The registry as the Wine server saved it on its way out: of the game, the best results alone.
leftKeys=$(cat "$WINEPREFIX"/*.reg | grep -i vindrel | grep -vE '^\[Software\\\\Quarnsoft\\\\Vindrel(\\\\Rekord)?\]') || true
[ -z "$leftKeys" ] || fail "the uninstall left in the registry: $leftKeys"
win reg query "$recordKey" >"$scratch/record" || fail "the uninstall removed the best results"
grep -q '^    tonu 1    REG_DWORD    0xc$' "$scratch/record" && grep -q '^    jmeno 1    REG_SZ    Jana$' "$scratch/record" \
    || fail "the best results changed: $(cat "$scratch/record")"
echo "installer check: $(basename "$setup") passed"
