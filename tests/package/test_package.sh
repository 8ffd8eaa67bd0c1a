#!/bin/bash
# Builds the Debian package from a finished build folder and checks it the
# way a player and a packager would meet it, without touching the machine's
# own system folders: the package is unpacked with dpkg-deb -x into a
# scratch root, and the installed launcher runs from an unrelated folder
# with a scratch HOME and XDG_DATA_HOME, on its own Xvfb for the window.
#
#   test_package.sh BUILD_DIR
#
# Pictures of the level select and the editor stay in BUILD_DIR/package-test.
set -u
BUILD=$(cd "$1" && pwd)
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PY=/usr/bin/python3
OUT=$BUILD/package-test
rm -rf "$OUT" && mkdir -p "$OUT"
WORK=$(mktemp -d)
# The unwritable-home cases run as an unprivileged user, who must be able to
# reach the unpacked tree.
chmod 755 "$WORK"
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check DESCRIPTION COMMAND...: fails with the description unless the command succeeds
    local what=$1; shift
    "$@" || fail "$what"
}

# ---- build and unpack the package --------------------------------------------
(cd "$BUILD" && cpack -G DEB -B "$WORK/cpack" >"$OUT/cpack.log" 2>&1) || {
    cat "$OUT/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$WORK"/cpack/gravenhull_*.deb)
cp "$deb" "$OUT/"
echo "package: $(basename "$deb")"
INST=$WORK/root
dpkg-deb -x "$deb" "$INST"

field() { dpkg-deb -f "$deb" "$1"; }
check "section is games, got '$(field Section)'" [ "$(field Section)" = games ]
depends=$(field Depends | tr ',' '\n' | awk '{print $1}')
for lib in libc6 libstdc++6 libglfw3 libopenal1; do
    check "Depends names $lib (computed from the program): $(field Depends)" grep -qxF "$lib" <<<"$depends"
done
check "the package has a long description" [ "$(field Description | wc -l)" -gt 3 ]

# ---- the installed tree -------------------------------------------------------
U=$INST/usr
for f in games/gravenhull lib/games/gravenhull/gravenhull; do
    check "$f is an executable file" test -f "$U/$f" -a -x "$U/$f"
done
for f in share/games/gravenhull/data/vehicles.csv share/games/gravenhull/data/images/menu.png \
    share/games/gravenhull/data/missions/1.txt share/games/gravenhull/layouts/vovizevoriza.json \
    share/man/man6/gravenhull.6.gz share/doc/gravenhull/copyright share/doc/gravenhull/changelog.gz; do
    check "$f is installed" [ -s "$U/$f" ]
done
check "the fonts' licence is in the copyright file" grep -q "License: bitstream-vera" "$U/share/doc/gravenhull/copyright"
check "the game's own files are under the MIT (Expat) licence" \
    bash -c "grep -A2 -x 'Files: \*' '$U/share/doc/gravenhull/copyright' | grep -qx 'License: Expat'"
check "the metainfo names the game's licence" grep -q "<project_license>MIT</project_license>" "$U"/share/metainfo/*.metainfo.xml
check "the shipped data is installed whole" diff -rq -x fonts-LICENSE.txt "$ROOT/data" "$U/share/games/gravenhull/data"
check "the shipped layouts are installed whole" diff -rq "$ROOT/gravenhull.data/layouts" "$U/share/games/gravenhull/layouts"
check "no level folder is installed" [ ! -e "$U/share/games/gravenhull/levels" ]
"$PY" - "$U/share/icons/hicolor" <<'EOF' || fail "icons"
import os, sys
from PIL import Image
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    path = os.path.join(sys.argv[1], "%dx%d" % (size, size), "apps", "gravenhull.png")
    got = Image.open(path).size
    if got != (size, size):
        sys.exit("%s is %s" % (path, got))
EOF

# One version everywhere a player or a packager reads it.
version=$(field Version)
check "--version says $version" [ "$(env -u DISPLAY "$U/games/gravenhull" --version)" = "GravenHull $version" ]
check "the changelog's newest entry is $version" \
    [ "$(zcat "$U/share/doc/gravenhull/changelog.gz" | head -n 1 | sed 's/.*(\(.*\)).*/\1/')" = "$version" ]
check "the metainfo's newest release is $version" \
    grep -q "<release version=\"$version\"" "$U"/share/metainfo/*.metainfo.xml
check "the manual page is for $version" bash -c "zcat '$U/share/man/man6/gravenhull.6.gz' | grep -q '^\.TH .*\"GravenHull $version\"'"

# ---- validators -------------------------------------------------------------
desktop=$(ls "$U"/share/applications/*.desktop)
check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry lists Game and StrategyGame" grep -qx 'Categories=Game;StrategyGame;' "$desktop"
check "desktop entry starts the launcher by its full path" grep -qx 'Exec=/usr/games/gravenhull' "$desktop"
appstreamcli validate --no-net --explain "$U"/share/metainfo/*.metainfo.xml >"$OUT/appstream.txt" 2>&1 ||
    fail "metainfo is not valid: $(cat "$OUT/appstream.txt")"
check "metainfo names the desktop entry" grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")<" \
    "$U"/share/metainfo/*.metainfo.xml
check "manual page renders without warnings" \
    bash -c "! MANWIDTH=80 man --warnings -l '$U/share/man/man6/gravenhull.6.gz' 2>&1 >/dev/null | grep ."
# Every tag lintian may still report is explained in docs/packaging.md; a
# new one fails here until it is fixed or explained there.
lintian --display-info --pedantic --tag-display-limit 0 "$deb" >"$OUT/lintian.txt" 2>&1
while read -r line; do
    tag=$(awk '{print $3}' <<<"$line")
    grep -q -- "\`$tag\`" "$ROOT/docs/packaging.md" || fail "lintian: $line (not explained in docs/packaging.md)"
done < <(grep -E '^[EWIP]: ' "$OUT/lintian.txt")

# ---- the launcher without a window -------------------------------------------
LAUNCHER=$U/games/gravenhull
ELSEWHERE=$WORK/elsewhere   # an unrelated working folder, which must stay empty
mkdir -p "$ELSEWHERE"

run() {  # run HOME XDG_DATA_HOME ARGS...: the launcher from ELSEWHERE; sets status, out, err
    local home=$1 xdg=$2; shift 2
    out=$(cd "$ELSEWHERE" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" ${xdg:+XDG_DATA_HOME="$xdg"} \
        "$LAUNCHER" "$@" 2>"$WORK/err")
    status=$?
    err=$(cat "$WORK/err")
}

options() {  # options HOME < TABLE: each line "option | status | text printed (grep -E)"
    while IFS='|' read -r args want text; do
        run "$1" "" $args
        check "'$args' exits $want, got $status" [ "$status" = "$want" ]
        check "'$args' prints /$text/, got: $out$err" grep -qE -- "$text" <<<"$out$err"
    done
}

H=$WORK/home-info
mkdir -p "$H"
options "$H" <<'EOF'
--help|0|^Usage: gravenhull
-h|0|^Usage: gravenhull
--version|0|^GravenHull [0-9]+\.[0-9]+
-V|0|^GravenHull [0-9]+\.[0-9]+
--windowed|2|unknown option '--windowed'
level1|2|unexpected argument 'level1'
--scale|2|--scale takes a whole number of 1 or more
EOF
check "--help and --version leave the home folder alone" [ -z "$(ls -A "$H")" ]

# The window options reach the game, which judges the scale's value before
# it looks for a display.
H=$WORK/home-options
mkdir -p "$H"
options "$H" <<'EOF'
--scale 0|2|--scale takes a whole number of 1 or more, not '0'
--scale=1.5|2|--scale takes a whole number of 1 or more, not '1.5'
--scale 2 --fullscreen|255|glfwInit failed
EOF

# Without a display the game itself fails to start: its status comes back
# through the launcher, after the tree is made.
H=$WORK/home-first
mkdir -p "$H"
run "$H" ""
T=$H/.local/share/gravenhull
check "no display: the game's status 255 is passed through, got $status" [ "$status" = 255 ]
check "no display: the game's own message reaches the player, got: $out$err" [ -n "$out$err" ]
check "the tree is made under ~/.local/share" [ -d "$T/gravenhull.data/levels" ]
check "the run folder sees the installed data" [ "$(readlink -f "$T/run/game/bin/play/data")" = "$U/share/games/gravenhull/data" ]
check "four levels up from the run folder are the installed layouts" \
    [ "$(readlink -f "$T/run/game/bin/play/../../../../gravenhull.data/layouts")" = "$U/share/games/gravenhull/layouts" ]
check "the XDG base folder is private" [ "$(stat -c %a "$H/.local/share")" = 700 ]

# The XDG rules call a relative XDG_DATA_HOME invalid: it is ignored, so
# nothing lands in the working folder.
H=$WORK/home-relative
mkdir -p "$H"
run "$H" relative/share
check "a relative XDG_DATA_HOME falls back to ~/.local/share" [ -d "$H/.local/share/gravenhull/gravenhull.data/levels" ]
check "a relative XDG_DATA_HOME writes nothing into the working folder" [ -z "$(ls -A "$ELSEWHERE")" ]

tree_listing() { (cd "$1" && find . -printf '%p %y %l %i\n' | sort); }

# Damage | what must hold after the next start. Each case starts from a good
# tree holding a player's level.
H=$WORK/home-repair
X=$WORK/xdg-repair
T=$X/gravenhull
while IFS='|' read -r name damage after; do
    rm -rf "$H" "$X" && mkdir -p "$H"
    run "$H" "$X"
    echo '{"player": true}' >"$T/gravenhull.data/levels/1.json"
    (cd "$T" && eval "$damage")
    run "$H" "$X"
    check "$name: the start still reaches the game (status 255 without a display), got $status: $err" [ "$status" = 255 ]
    check "$name: data link repaired" [ "$(readlink "$T/run/game/bin/play/data")" = "$U/share/games/gravenhull/data" ]
    check "$name: layouts link repaired" [ "$(readlink "$T/gravenhull.data/layouts")" = "$U/share/games/gravenhull/layouts" ]
    check "$name: the player's level is kept" grep -q player "$T/gravenhull.data/levels/1.json"
    check "$name: $after" bash -c "cd '$T' && $after"
    check "$name: nothing is written beside the tree" [ "$(ls -A "$X")" = gravenhull ]
    check "$name: nothing is written into HOME" [ -z "$(ls -A "$H")" ]
done <<'EOF'
missing data link|rm run/game/bin/play/data|true
links into an old install|ln -sfn /opt/old-gravenhull/data run/game/bin/play/data; ln -sfn /opt/old-gravenhull/layouts gravenhull.data/layouts|[ ! -e run/game/bin/play/data.old ]
half-made tree|rm -r run/game/bin; rm gravenhull.data/layouts|[ -d run/game/bin/play ]
a folder where the data link belongs|rm run/game/bin/play/data; mkdir run/game/bin/play/data; echo mine >run/game/bin/play/data/note|grep -q mine run/game/bin/play/data.old/note
a file where a folder belongs|rm -r run/game; echo x >run/game|[ -f run/game.old ] && [ -d run/game/bin/play ]
levels is a link to the player's own folder|mv gravenhull.data/levels mine; ln -s ../mine gravenhull.data/levels|[ -L gravenhull.data/levels ] && [ -f mine/1.json ]
EOF

# A second start with nothing to repair changes nothing at all.
before=$(tree_listing "$T")
run "$H" "$X"
check "a second start reuses the tree unchanged" [ "$before" = "$(tree_listing "$T")" ]

# The home folder cannot be written: one clear line, non-zero, nothing made.
# Root writes anywhere, so these run as the unprivileged user 'nobody'.
as_player() { if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; else "$@"; fi; }
RO=$WORK/home-readonly
mkdir -p "$RO" "$WORK/xdg-file-parent" && touch "$WORK/xdg-file-parent/file"
chmod 555 "$RO"
mkdir -p "$WORK/home-ro-tree/.local/share/gravenhull/gravenhull.data/levels"
chmod -R a+rX,a-w "$WORK/home-ro-tree"
# home | XDG_DATA_HOME | what the line must name
while IFS='|' read -r home xdg names; do
    out=$(cd / && as_player env -u DISPLAY HOME="$home" ${xdg:+XDG_DATA_HOME="$xdg"} "$LAUNCHER" 2>"$WORK/err")
    status=$?
    err=$(cat "$WORK/err")
    check "unwritable ($home, '$xdg'): status 1, got $status" [ "$status" = 1 ]
    check "unwritable ($home, '$xdg'): exactly one line on stderr, got: $err" [ "$(grep -c . <<<"$err")" = 1 ]
    check "unwritable ($home, '$xdg'): the line names $names: $err" grep -qF "$names" <<<"$err"
    check "unwritable ($home, '$xdg'): nothing on stdout" [ -z "$out" ]
done <<EOF
$RO||$RO/.local/share/gravenhull
$RO|$WORK/xdg-file-parent/file|$WORK/xdg-file-parent/file/gravenhull
$WORK/home-ro-tree||$WORK/home-ro-tree/.local/share/gravenhull
EOF
check "the read-only home stays empty" [ -z "$(ls -A "$RO")" ]
check "the unrelated working folder stays empty" [ -z "$(ls -A "$ELSEWHERE")" ]

# ---- cmake --install with other prefixes and DESTDIR ---------------------------
# prefix | where the launcher must land
while IFS='|' read -r prefix launcher; do
    stage=$WORK/stage-${prefix//\//_}
    DESTDIR=$stage cmake --install "$BUILD" --prefix "$prefix" >"$OUT/install.log" 2>&1 ||
        { fail "cmake --install --prefix $prefix"; cat "$OUT/install.log"; continue; }
    check "--prefix $prefix: launcher at $launcher" [ -x "$stage$launcher" ]
    check "--prefix $prefix: the desktop entry starts $launcher" \
        grep -qxF "Exec=$launcher" "$stage$prefix"/share/applications/*.desktop
    check "--prefix $prefix: nothing outside DESTDIR/prefix" [ "$(ls -A "$stage")" = "$(cut -d/ -f2 <<<"$prefix")" ]
    H=$WORK/home-stage
    rm -rf "$H" && mkdir -p "$H"
    (cd "$ELSEWHERE" && env -u DISPLAY HOME="$H" "$stage$launcher" >/dev/null 2>&1)
    status=$?
    check "--prefix $prefix: the staged launcher starts the staged game (255 without a display), got $status" [ "$status" = 255 ]
    check "--prefix $prefix: the tree links into the staged data" \
        [ "$(readlink -f "$H/.local/share/gravenhull/run/game/bin/play/data")" = "$stage$prefix/share/games/gravenhull/data" ]
done <<EOF
/usr/local|/usr/local/games/gravenhull
/opt/gravenhull|/opt/gravenhull/bin/gravenhull
$WORK/user/.local|$WORK/user/.local/bin/gravenhull
EOF

# ---- the game in a window -------------------------------------------------------
H=$WORK/home-play
mkdir -p "$H"
env HOME="$H" XDG_DATA_HOME="$H/xdg" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null PYTHONPATH="$ROOT/tools/screenshots" \
    "$PY" "$ROOT/tests/package/play_installed.py" "$LAUNCHER" "$ELSEWHERE" "$ROOT/data" "$OUT" ||
    fail "the installed game in a window (pictures in $OUT)"
check "the unrelated working folder stays empty after play" [ -z "$(ls -A "$ELSEWHERE")" ]

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package checks passed"
