"""Figures of the browser build in headless Chromium: download sizes (raw and
gzip-compressed), the time from navigation to the first frame of the level
select, and the game's own time per callback that ran it (updates plus one
render) on the idle level select and on mission 1's battle with a unit's
area and a planned way.

Usage: bench_browser.py SITE_DIR [LOADS]"""

import gzip
import os
import statistics
import sys

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pack_site import PAGE_FILES  # noqa: E402
from session import Session  # noqa: E402
import test_browser as t  # noqa: E402

MEASURED_UPDATES = 600


def sizes(site):
    print('| file | bytes | gzip -9 |')
    print('|---|---|---|')
    raw_total = packed_total = 0
    for name in PAGE_FILES:
        data = open(os.path.join(site, name), 'rb').read()
        packed = len(gzip.compress(data, 9))
        raw_total += len(data)
        packed_total += packed
        print('| %s | %d | %d |' % (name, len(data), packed))
    print('| total | %d | %d |' % (raw_total, packed_total))


def work(page, updates):
    """Mean milliseconds of the game's own work per callback that ran it, and
    updates per such callback, over the next [updates] updates."""
    page.s.js('Module.workMs = 0; Module.turns = 0;')
    first = page.s.js('return Module.updates')
    page.run(updates, timeout=120)
    ms, turns, last = page.s.js('return [Module.workMs, Module.turns, Module.updates]')
    return ms / turns, (last - first) / float(turns)


def main():
    site = os.path.abspath(sys.argv[1])
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    sizes(site)
    firsts = []
    for i in range(loads):
        with Session(site) as s:
            page = t.Page(s)
            page.load()
            firsts.append(s.js('return Module.firstFrameAt'))
            if i + 1 < loads:
                continue
            page.run(t.SETTLE)
            page.move(*t.REST)
            select = work(page, MEASURED_UPDATES)
            page.click(*t.MISSION1)
            page.run(t.SETTLE)
            page.keys(Keys.ESCAPE)
            page.run(150)
            page.click(*t.UNIT)
            page.click(*t.WAY)
            page.move(*t.REST)
            page.run(30)
            battle = work(page, MEASURED_UPDATES)
    print()
    print('first frame of the level select, ms after navigation: %s (median %.0f)'
          % (', '.join('%.0f' % f for f in firsts), statistics.median(firsts)))
    print('level select: %.3f ms per callback, %.2f updates per callback' % select)
    print('battle with area and way: %.3f ms per callback, %.2f updates per callback' % battle)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main()
