#!/bin/sh
# Regenerates the game's pictures, fonts and layouts (see make_data.py).
# Debian's Python is used on purpose: it is the one with python3-pil.
set -e
cd "$(dirname "$0")/../.."
exec /usr/bin/python3 tools/content/make_data.py "$@"
