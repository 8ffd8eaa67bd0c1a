#!/bin/bash
# Installs the package on this machine as a player would (apt install
# ./gravenhull_*.deb), plays it once as a scratch player, removes it again,
# and checks that the player's level survived. Changes the machine's system
# folders: meant for a throwaway machine, run by `make package-install-check`.
set -u
deb=$(readlink -f "$1")
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
[ "$(id -u)" = 0 ] || { echo "install_check: needs root (apt install)"; exit 1; }
if dpkg-query -W -f='${Status}' gravenhull 2>/dev/null | grep -q installed; then
    echo "install_check: gravenhull is installed already; remove it first"
    exit 1
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$deb" >"$WORK/apt.log" 2>&1 || {
    cat "$WORK/apt.log"; echo "FAIL: apt install"; exit 1; }
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' gravenhull)"
[ "$(PATH=/usr/games:/usr/bin:/bin command -v gravenhull)" = /usr/games/gravenhull ] || fail "gravenhull is not /usr/games/gravenhull"
/usr/games/gravenhull --version | grep -q '^GravenHull ' || fail "--version"
ls /usr/share/applications/*GravenHull.desktop >/dev/null || fail "no desktop entry"
man -w 6 gravenhull >/dev/null || fail "man 6 gravenhull"

H=$WORK/player
mkdir -p "$H" "$WORK/elsewhere"
HOME="$H" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null PYTHONPATH="$ROOT/tools/screenshots" \
    XDG_DATA_HOME="$H/.local/share" \
    /usr/bin/python3 "$ROOT/tests/package/play_installed.py" /usr/games/gravenhull "$WORK/elsewhere" \
    /usr/share/games/gravenhull/data "$WORK" || fail "playing the installed game"
level=$H/.local/share/gravenhull/gravenhull.data/levels/1.json
[ -s "$level" ] || fail "no level saved in the player's tree"

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -qq gravenhull >>"$WORK/apt.log" 2>&1 || fail "apt purge"
[ ! -e /usr/games/gravenhull ] || fail "the launcher is still installed"
[ ! -e /usr/share/games/gravenhull ] || fail "the data is still installed"
[ -s "$level" ] || fail "removing the package took the player's level"
if [ $failures -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "install check passed: installed, played, saved $level, removed, level kept"
