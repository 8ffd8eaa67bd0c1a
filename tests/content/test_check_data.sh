#!/bin/bash
# Runs the data checker over the shipped content (which must pass) and over
# broken copies of it (each must fail with the expected line).
#     test_check_data.sh CHECK_DATA
#     test_check_data.sh --make NAME DATA_OUT LAYOUTS_OUT
# CHECK_DATA is the check-data program. The second form only makes the
# broken copy NAME (a case of the table below, or "mission scripts") in the
# two new folders given: the test that the game agrees with the checker
# starts the game on it. Python with PIL breaks the copies.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PY=${PYTHON:-/usr/bin/python3}
usage="usage: test_check_data.sh CHECK_DATA | --make NAME DATA_OUT LAYOUTS_OUT"
CHECK=${1:?$usage}
MAKE_ONLY=
if [ "$CHECK" = --make ]; then
    [ $# -eq 4 ] || { echo "$usage" >&2; exit 2; }
    MAKE_ONLY=$2
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The shipped layouts, without the broken ones the broken-mods test writes
# into the same folder (mods*) while it runs beside this test.
copy_layouts() {
    mkdir -p "$1"
    for f in "$ROOT/gravenhull.data/layouts"/*; do
        case "$(basename "$f")" in mods*) continue ;; esac
        cp -r "$f" "$1/"
    done
}

# --- broken copies: name | how to break the copy | expected line (grep -E)
# D is the data copy, L the layouts copy. Where the game itself names the
# fault, the expected line is the game's own.
set_cell() {  # set_cell FILE X Y VALUE: change one layer-0 cell of a 20 x 15 layout
    "$PY" - "$@" <<'EOF'
import json, sys
path, x, y, v = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
doc = json.load(open(path))
cells = doc["layers"]["0"].split(",")
cells[x * 15 + y] = v
doc["layers"]["0"] = ",".join(cells)
open(path, "w").write(json.dumps(doc))
EOF
}

paint() {  # paint FILE X0 Y0 X1 Y1 RRGGBB [STEP]: fill a box, or stripes STEP apart, opaque
    "$PY" - "$@" <<'EOF'
import sys
from PIL import Image, ImageDraw
path, x0, y0, x1, y1, col = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
step = int(sys.argv[7]) if len(sys.argv) > 7 else 0
img = Image.open(path).convert("RGBA")
d = ImageDraw.Draw(img)
fill = tuple(int(col[i:i + 2], 16) for i in (0, 2, 4)) + (255,)
if step:
    for x in range(x0, x1, step):
        d.rectangle((x, y0, x + step // 2 - 1, y1 - 1), fill=fill)
else:
    d.rectangle((x0, y0, x1 - 1, y1 - 1), fill=fill)
img.save(path)
EOF
}
copy_cell() {  # copy_cell FILE FROM TO: copy one cell of the level grid over another
    "$PY" - "$@" <<'EOF'
import sys
from PIL import Image
path = sys.argv[1]
img = Image.open(path)
def box(n):
    x, y = (n - 1) % 4 * 160, (n - 1) // 4 * 132
    return (x, y, x + 160, y + 132)
img.paste(img.crop(box(int(sys.argv[2]))), box(int(sys.argv[3]))[:2])
img.save(path)
EOF
}

cases=(
"missing image|rm D/images/sidebar.png|/images/sidebar.png:1: missing"
"sprite sheet too small|$PY -c 'from PIL import Image; Image.new(\"RGBA\", (32 * 20, 32)).save(\"D/images/vehicleicons.png\")'|/images/vehicleicons.png:1: holds 20 frames of 32 x 32, the game cuts 32"
"bad faction|sed -i 's/^4,viking,Viking,axis,/4,viking,Viking,martian,/' D/vehicles.csv|/vehicles.csv line 6: faction 'martian' is not one of jsf, axis, nato, soviet; read as jsf"
"capitalised vehicle name|sed -i 's/^9,blitz,/9,Blitz,/' D/vehicles.csv|/vehicles.csv line 11: name 'Blitz' is not a lower-case word; units cannot find it"
"short pilot row|sed -i 's/^5,kaya,Kaya,2,5,3/5,kaya,Kaya,2/' D/pilots.csv|/pilots.csv line 7: 4 of 6 fields; the missing ones read as empty"
"vehicle id beyond the sheets|sed -i 's/^24,lancer,/40,lancer,/' D/vehicles.csv|/vehicles.csv line 26: id 40 has no picture in images/vehicleicons.png"
"missing boss|sed -i '/^10,teufel,/d' D/vehicles.csv|/vehicles.csv:1: no vehicle 'teufel': arcade bosses need it"
"font without a glyph|sed -i '/^65,/d' D/images/normalfont.txt|/images/normalfont.txt:1: no glyph for 65 \('A'\)"
"glyph outside the picture|sed -i '35s/^65,109,19,/65,250,19,/' D/images/normalfont.txt|/normalfont.txt line 35: glyph 65 rectangle \(250, 19, 12 x 13\) lies outside the 256 x 128 picture"
"19-wide layout|sed -i 's/\"width\":20/\"width\":19/' L/canyon.json|/canyon.json' is 19 x 15, smaller than the 20 x 15 battlefield; the cells it lacks are empty"
"blocked squad cell|set_cell L/space.json 10 7 19|/space.json:1: cell \(10, 7\), where the squad's raiden starts, is blocked"
"blocked edge|for y in \$(seq 0 14); do set_cell L/station.json 0 \$y 10; done|/station.json:1: the whole left edge is blocked"
"missing layout|rm L/vovizevoriza.json|/vovizevoriza.json:1: missing: the editor opens this layout"
"grid cell of another mission|copy_cell D/images/levels.png 2 1|/images/levels.png:1: cell 1 shows the layout 'canyon', but missions/1.txt:23 starts the mission on 'outpost'"
"mission moved to another layout|sed -i 's/^layout canyon/layout station/' D/missions/2.txt|/images/levels.png:1: cell 2 shows the layout 'canyon', but missions/2.txt:16 starts the mission on 'station'"
"grid cell of no layout|paint D/images/levels.png 326 6 474 126 ff00ff|/images/levels.png:1: cell 3 shows none of the layouts, but missions/3.txt:16 starts the mission on 'station'"
"weapon name too long for the panel|sed -i 's/,Lance Cannon,/,Lance Cannon Mark II,/' D/vehicles.csv|/vehicles.csv:5: side panel line 'Lance Cannon Mark II:8.0' is [0-9]+ pixels wide"
"pilot name too long for the panel|sed -i 's/,Lieutenant Reyes,/,Lieutenant Commander Reyes,/' D/pilots.csv|/pilots.csv:20: side panel line 'Lieutenant Commander Reyes' is"
"damage written with many digits|sed -i 's/^19,arrow,Arrow,nato,8,2,1,0,9,/19,arrow,Arrow,nato,8,2,1,0,0.3,/' D/vehicles.csv|/vehicles.csv:21: side panel line 'Warhead:0.30000001192092896' is"
"long vehicle name with an anonymous pilot|sed -i 's/^24,lancer,/24,lancerofthebelt,/' D/vehicles.csv|/vehicles.csv:26: side panel line 'Lancerofthebelt pilot' is"
"bright railing in the dialogue band|paint D/backgrounds/hangar_fg.png 0 430 800 438 d8c040|/backgrounds/hangar_fg.png:1: drawn over hangar_bg.png: white text has a contrast of"
"busy background under the text|paint D/backgrounds/nebula_bg.png 32 400 800 460 505060 4|/backgrounds/nebula_bg.png:1: background: the band .* is busy"
"busy combat backdrop|paint D/layouts/canyonbg.png 100 420 700 470 404048 2|/layouts/canyonbg.png:1: combat backdrop: the band .* is busy"
"lettering at the bottom of the side bar|paint D/images/sidebar.png 20 440 140 452 c0d0e0 3|/images/sidebar.png:1: bottom of the side bar: white text has a contrast"
"invalid UTF-8 in a table|sed -i '6s/Viking/Vi\\xffking/' D/vehicles.csv|/vehicles.csv:6: not UTF-8 text: byte 0xff at offset [0-9]+ cannot be read"
"binary bytes in a table|printf '\\0\\1\\2' >>D/pilots.csv|/pilots.csv:[0-9]+: binary data: byte 0x00 at offset"
"invalid UTF-8 in a font|sed -i '40s/^/\\xc3\\x28/' D/images/normalfont.txt|/normalfont.txt:40: not UTF-8 text: byte 0xc3"
"deeply nested layout|$PY -c 'open(\"L/canyon.json\", \"w\").write(\"[\" * 100000)'|/canyon.json' does not hold a JSON object; using a blank level"
"empty layout|: >L/canyon.json|/canyon.json:1: empty: the game uses a blank level"
"glyph offset out of range|sed -i '35s/^65,109,19,12,13,-1,1,10,/65,109,19,12,13,-1,2147483647,10,/' D/images/normalfont.txt|/normalfont.txt line 35: yoffset 2147483647 is out of range; read as 1024"
"glyph advance out of range|sed -i '35s/^65,109,19,12,13,-1,1,10,/65,109,19,12,13,-1,1,-99999,/' D/images/normalfont.txt|/normalfont.txt line 35: xadvance -99999 is out of range; read as -1024"
"kerning amount out of range|sed -i '103s/^65,84,-1/65,84,2147483647/' D/images/normalfont.txt|/normalfont.txt line 103: kerning amount 2147483647 is out of range; read as 1024"
"huge armour|sed -i '6s/^4,viking,Viking,axis,4,7,/4,viking,Viking,axis,4,1e30,/' D/vehicles.csv|/vehicles.csv line 6: armour '1e30' is out of range; read as 10000"
"infinite aim|sed -i '6s/^4,emi,Emi,4,/4,emi,Emi,inf,/' D/pilots.csv|/pilots.csv line 6: aim 'inf' is not a number; read as 0"
"more layers than the game reads|$PY -c 'import json; p=\"L/canyon.json\"; d=json.load(open(p)); d[\"layers\"].update({str(k): d[\"layers\"][\"0\"] for k in range(1, 20)}); json.dump(d, open(p, \"w\"))'|/canyon.json' has more than 16 layers; ignoring the rest"
"negative cell|set_cell L/canyon.json 5 5 -3|/canyon.json': layer 0 cell \(5, 5\) holds -3, but tilesets/tiles.png has tiles 1 to [0-9]+ \(0 is empty\); that cell is drawn empty"
"dialogue line too long|$PY -c 'open(\"D/missions/1.txt\", \"a\").write(\"emi: \" + \"word \" * 1000 + \"\\n\")'|/missions/1.txt:[0-9]+: dialogue line of [0-9]+ characters; keep one under 2000"
)

# --- copies the game reads fine: the checker passes them too
good_cases=(
"font with a byte-order mark|sed -i '1s/^/\\xef\\xbb\\xbf/' D/images/normalfont.txt"
)

mission='[cutscene intro]
layout station
background nebula_bg.png
spawn raiden 10x7 pilot=emi
emi: Move out: now
[wave 1]
spawn viking 3x20
spawn wyvern 4x4
midground mars_mg.png
spawn blitz 5x5 pilot=nobody
layout moonbase
[win]
emi: Done.'
mission_cases=(
"spawn outside the field|/missions/1.txt line 7: spawn cell 3x20 lies outside the 20 x 15 field"
"unknown vehicle|/missions/1.txt:8: unknown vehicle 'wyvern'"
"missing background|/missions/1.txt:9: picture backgrounds/mars_mg.png not found"
"unknown pilot|/missions/1.txt:10: unknown pilot 'nobody'"
"unknown layout|/missions/1.txt:11: layout 'moonbase' not found"
"spawn on a blocked cell|/missions/2.txt:3: cell 2 x 3 is blocked on layout 'canyon'"
"escorted enemy|/missions/2.txt:4: escort on the axis vehicle 'viking'"
"misspelt spawn option|/missions/2.txt line 5: unknown spawn option 'escrot'"
"misspelt header|/missions/2.txt line 6: unknown section 'wave2'"
"script the game never reads|/missions/intro.txt:1: never loaded"
"level without a script|/missions/4.txt:1: missing: level 4 of the level select"
"grid cell against the new script|/images/levels.png:1: cell 1 shows the layout 'outpost', but missions/1.txt:2 starts the mission on 'station'"
)
# faults a second script, a stray file and a missing script add to the first
mission2='[wave]
layout canyon
spawn viking 2x3
spawn viking 5x5 escort
spawn raiden 10x7 pilot=emi escrot
[wave2]
spawn blitz 0x0'

# D/ and L/ in an action stand for the copies; both are marked before either
# is replaced, so a temporary folder whose name ends in D or L stays whole.
in_copy() {
    local a=${1//D\//@DATA@/}
    a=${a//L\//@LAYOUTS@/}
    a=${a//@DATA@/$WORK/data}
    printf '%s' "${a//@LAYOUTS@/$WORK/layouts}"
}

fresh_copy() {
    rm -rf "$WORK/data" "$WORK/layouts"
    cp -r "$ROOT/data" "$WORK/data"
    copy_layouts "$WORK/layouts"
}

# The mission scripts with several faults, in a fresh copy.
break_missions() {
    mkdir -p "$WORK/data/missions"
    printf '%s\n' "$mission" >"$WORK/data/missions/1.txt"
    printf '%s\n' "$mission2" >"$WORK/data/missions/2.txt"
    printf '%s\n' "$mission2" >"$WORK/data/missions/intro.txt"
    rm -f "$WORK/data/missions/4.txt"
}

if [ -n "$MAKE_ONLY" ]; then
    fresh_copy
    if [ "$MAKE_ONLY" = "mission scripts" ]; then
        break_missions
    else
        found=
        for c in "${cases[@]}"; do
            IFS='|' read -r name action expect <<<"$c"
            [ "$name" = "$MAKE_ONLY" ] && found=$action
        done
        [ -n "$found" ] || { echo "no broken copy named '$MAKE_ONLY'" >&2; exit 2; }
        (cd "$WORK" && eval "$(in_copy "$found")") || { echo "could not break the copy" >&2; exit 1; }
    fi
    mv "$WORK/data" "$3" && mv "$WORK/layouts" "$4"
    exit
fi

# --- the shipped data passes with a one-line summary
copy_layouts "$WORK/shipped-layouts"
out=$("$CHECK" "$ROOT/data" "$WORK/shipped-layouts" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [[ "$out" != ok* ]]; then
    fail "shipped data: expected a single ok line and status 0, got status $rc:"
    printf '%s\n' "$out"
fi

for c in "${cases[@]}"; do
    IFS='|' read -r name action expect <<<"$c"
    fresh_copy
    action=$(in_copy "$action")
    (cd "$WORK" && eval "$action") || { fail "$name: could not break the copy"; continue; }
    out=$("$CHECK" "$WORK/data" "$WORK/layouts" 2>&1)
    rc=$?
    if [ $rc -gt 1 ]; then
        fail "$name: the checker crashed (status $rc):"
        printf '%s\n' "$out"
    elif [ $rc -eq 0 ]; then
        fail "$name: checker passed a broken copy"
    elif ! printf '%s\n' "$out" | grep -Eq -- "$expect"; then
        fail "$name: no line matching '$expect' in:"
        printf '%s\n' "$out"
    elif printf '%s\n' "$out" | grep -q '^ok'; then
        fail "$name: an ok summary beside problems"
    fi
done

for c in "${good_cases[@]}"; do
    IFS='|' read -r name action <<<"$c"
    fresh_copy
    action=$(in_copy "$action")
    (cd "$WORK" && eval "$action") || { fail "$name: could not change the copy"; continue; }
    out=$("$CHECK" "$WORK/data" "$WORK/layouts" 2>&1)
    [ $? -eq 0 ] && [[ "$out" == ok* ]] || { fail "$name: expected an ok line, got:"; printf '%s\n' "$out"; }
done

# one mission script with several faults: each is reported on its own line
fresh_copy
break_missions
out=$("$CHECK" "$WORK/data" "$WORK/layouts" 2>&1)
[ $? -ne 0 ] || fail "mission: checker passed a broken mission"
for c in "${mission_cases[@]}"; do
    IFS='|' read -r name expect <<<"$c"
    printf '%s\n' "$out" | grep -Eq -- "$expect" || { fail "mission, $name: no line matching '$expect' in:"; printf '%s\n' "$out"; }
done
# the good lines of that mission (a layout, a shipped background, known names) are not reported
if printf '%s\n' "$out" | grep -Eq '1\.txt(:| line )(2|3|4|5):'; then
    fail "mission: a correct line was reported:"
    printf '%s\n' "$out"
fi
[ "$(printf '%s\n' "$out" | wc -l)" -eq ${#mission_cases[@]} ] || { fail "mission: unexpected extra lines:"; printf '%s\n' "$out"; }

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "test_check_data: all passed"
