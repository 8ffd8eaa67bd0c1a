#!/usr/bin/python3
"""Rough arcade balance simulator.

Plays many arcade battles with the unit tables from data/ and a simple
player strategy (focus fire, stay out of reach when nothing can be hit),
following the battle rules of the game: reachable areas, hit chance,
damage rolls, growing waves, a boss every ten turns and the squad repair
when a boss falls.  Prints how many turns the squad lasted.

    /usr/bin/python3 tools/content/balance_sim.py [DATA_DIR] [LAYOUT_JSON] [RUNS]
"""
import csv
import json
import math
import os
import random
import statistics
import sys

W, H = 20, 15
TYPES = {"gh-soldier": 0, "gh-melee": 1, "gh-flight": 2, "gh-sniper": 3,
         "fighter": 4, "cruisemissile": 5, "shuttle": 6}
FACTIONS = {"jsf": 0, "axis": 1, "nato": 2, "soviet": 3}
MULT = {(1, 2): 0.5, (1, 3): 2.0, (2, 1): 2.0, (2, 3): 0.5, (3, 1): 0.5, (3, 2): 2.0}


def load_tables(data):
    vehicles, pilots_by_id, pilots = {}, {}, {}
    with open(os.path.join(data, "vehicles.csv")) as f:
        rows = list(csv.reader(f))[1:]
    for r in rows:
        if len(r) < 12:
            continue
        vehicles[r[1]] = dict(id=int(r[0]), name=r[1], faction=FACTIONS[r[3].strip()],
                              speed=float(r[4]), armour=float(r[5]), range=float(r[6]),
                              ranged=float(r[7]), melee=float(r[8]), type=TYPES[r[9].strip()])
    with open(os.path.join(data, "pilots.csv")) as f:
        rows = list(csv.reader(f))[1:]
    for r in rows:
        if len(r) < 6:
            continue
        p = dict(id=int(r[0]), name=r[1], aim=float(r[3]), melee=float(r[4]), defence=float(r[5]))
        pilots_by_id[p["id"]] = p
        pilots[p["name"]] = p
    return vehicles, pilots_by_id, pilots


def load_blocked(path):
    blocked = [[False] * H for _ in range(W)]
    if path:
        with open(path) as f:
            doc = json.load(f)
        cells = doc["layers"]["0"].split(",")
        for i, c in enumerate(cells[:W * H]):
            v = int(c)
            blocked[i // H][i % H] = 10 <= v <= 19
    return blocked


class Unit:
    def __init__(self, sim, name, x, y, pilot=None):
        self.d = sim.vehicles[name]
        occ = sim.occupied()
        best, bd = None, None
        for cx in range(W):
            for cy in range(H):
                if occ[cx][cy]:
                    continue
                dist = math.hypot(cx - x, cy - y)
                if bd is None or dist < bd:
                    best, bd = (cx, cy), dist
        self.x, self.y = best or (0, 0)
        self.hp = int(2 * self.d["armour"])
        self.p = sim.pilots[pilot] if pilot else sim.pilots_by_id[self.d["faction"]]
        self.enemy = self.d["faction"] == 1
        self.reset()

    def reset(self):
        self.mp = self.d["speed"]
        self.done = self.d["melee"] == 0 and self.d["ranged"] == 0
        self.hits = 0

    def dist(self, t, at=None):
        x, y = at or (self.x, self.y)
        return math.sqrt((y - t.y) ** 2 + (x - t.x) ** 2)

    def melee_range(self, t, at=None):
        return self.dist(t, at) < 2.0 and self.d["melee"] > 0

    def can_attack(self, t, at=None):
        if self.done:
            return False
        d = int(self.dist(t, at))
        return not (d >= 2 and self.d["range"] < d)

    def expected(self, t, at=None):
        if not self.can_attack(t, at):
            return 0.0
        m = MULT.get((self.d["type"], t.d["type"]), 1.0)
        if self.melee_range(t, at):
            a = m * (self.p["melee"] + self.d["speed"])
            dmg = self.d["melee"]
        else:
            a = m * (self.d["range"] - (int(self.dist(t, at)) - 1) + self.p["aim"])
            dmg = self.d["ranged"]
        df = (t.p["defence"] + t.d["speed"]) / (t.hits + 1)
        if a + df <= 0:
            return 0.0
        return a / (a + df) * dmg

    def attack(self, sim, t):
        if not self.can_attack(t):
            return
        dmg = int(sim.rnd.random() * 2 * self.expected(t))
        self.done = True
        self.mp -= 0.5 * self.d["speed"]
        t.hits += 1
        t.hp -= dmg


def flood(x, y, moves, grid):
    """Reachable cells with their cost, as the battle's wave search does."""
    budget = int(moves)
    nodes, cost = [], {}

    def blocked(cx, cy):
        return cx < 0 or cy < 0 or cx >= W or cy >= H or grid[cx][cy]

    def offer(cx, cy, c):
        if blocked(cx, cy):
            return
        grid[cx][cy] = True
        if c > budget:
            return
        nodes.append((cx, cy))
        cost[(cx, cy)] = c

    offer(x, y, 0.0)
    done = set()
    while True:
        snap = [n for n in nodes if n not in done]
        if not snap:
            break
        for nx, ny in snap:
            done.add((nx, ny))
            c = cost[(nx, ny)]
            if not blocked(nx, ny - 1):
                if not blocked(nx - 1, ny):
                    offer(nx - 1, ny - 1, c + 1.5)
                if not blocked(nx + 1, ny):
                    offer(nx + 1, ny - 1, c + 1.5)
            if not blocked(nx, ny + 1):
                if not blocked(nx - 1, ny):
                    offer(nx - 1, ny + 1, c + 1.5)
                if not blocked(nx + 1, ny):
                    offer(nx + 1, ny + 1, c + 1.5)
            for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
                offer(nx + dx, ny + dy, c + 1.0)
    return nodes, cost


class Sim:
    def __init__(self, data, layout, seed):
        self.vehicles, self.pilots_by_id, self.pilots = load_tables(data)
        self.terrain = load_blocked(layout)
        self.rnd = random.Random(seed)
        self.units = []
        self.turns = 1
        self.kills = 0
        self.downed = []

    def occupied(self, skip=None):
        g = [col[:] for col in self.terrain]
        for u in self.units:
            if u is not skip:
                g[u.x][u.y] = True
        return g

    def blocked_for(self, u):
        g = self.occupied(skip=u)
        if u.d["type"] == 4:
            g = [[False] * H for _ in range(W)]
            for v in self.units:
                if v is not u:
                    g[v.x][v.y] = True
        return g

    def players(self):
        return [u for u in self.units if not u.enemy]

    def enemies(self):
        return [u for u in self.units if u.enemy]

    def spawn(self, boss):
        names = ["valhalla", "poltergeist", "teufel", "trident"] if boss else \
            ["viking", "valkyrie", "maus", "blitz", "stuka"]
        name = names[int(self.rnd.random() * len(names))]
        side = int(self.rnd.random() * 4)
        if side == 0:
            cell = (int(self.rnd.random() * 20), 0)
        elif side == 1:
            cell = (int(self.rnd.random() * 20), 14)
        elif side == 2:
            cell = (0, int(self.rnd.random() * 15))
        else:
            cell = (19, int(self.rnd.random() * 15))
        self.units.append(Unit(self, name, *cell))

    def restore(self):
        for d in self.downed:
            self.units.append(Unit(self, d.d["name"], d.x, d.y, d.p["name"]))
        self.downed = []
        for u in self.players():
            u.reset()
            u.hp = max(u.hp, int(2 * u.d["armour"]))

    def sweep(self):
        for u in list(self.units):
            if u.hp < 1:
                self.units.remove(u)
                if u.enemy:
                    self.kills += 1
                    if u.d["id"] in (6, 8, 10, 11):
                        self.restore()
                elif u.d["faction"] == 0:
                    self.downed.append(u)
        if not self.players():
            return False
        if not self.enemies():
            for _ in range(math.ceil(self.turns / 10.0)):
                self.spawn(False)
        return True

    def player_move(self, u):
        """Attack the best target, moving first if nothing is in reach."""
        def best_target(at):
            best, score = None, 0.0
            for e in self.enemies():
                ex = u.expected(e, at)
                if ex <= 0:
                    continue
                s = ex + (100.0 if ex >= e.hp else 0.0) + (10.0 if e.d["id"] in (6, 8, 10, 11) else 0.0)
                if s > score:
                    best, score = e, s
            return best, score

        t, _ = best_target(None)
        if t is None:
            nodes, cost = flood(u.x, u.y, u.mp, self.blocked_for(u))
            choice, cs = None, None
            for n in nodes:
                tt, sc = best_target(n)
                threat = sum(1 for e in self.enemies()
                             if math.hypot(e.x - n[0], e.y - n[1]) <= e.d["range"] + e.d["speed"])
                key = (sc, -threat, -cost[n])
                if tt is not None and (cs is None or key > cs):
                    choice, cs = n, key
            if choice is None:
                # nothing reachable: close in on the nearest enemy
                es = self.enemies()
                if es:
                    choice = min(nodes, key=lambda n: min(math.hypot(e.x - n[0], e.y - n[1]) for e in es))
            if choice:
                u.mp -= cost[choice]
                u.x, u.y = choice
            t, _ = best_target(None)
        if t is not None:
            u.attack(self, t)
        u.done = True
        u.mp = 0

    def nearest_player(self, n):
        ds = [int(math.hypot(p.x - n[0], p.y - n[1])) for p in self.players()]
        return float(min(ds)) if ds else 0.0

    def prefers_melee(self, e):
        d = e.d
        if d["melee"] == 0:
            return False
        if d["ranged"] == 0:
            return True
        return d["ranged"] + d["range"] + e.p["aim"] < d["melee"] + d["speed"] + e.p["melee"]

    def is_safe(self, e):
        thr = sum(1 for p in self.players() if p.d["range"] > p.dist(e))
        return (len(self.players()) - thr) >= e.hits + thr

    def attack_best(self, e):
        best, bx = None, None
        for p in self.players():
            ex = e.expected(p)
            if best is None or ex > bx:
                best, bx = p, ex
        if best is not None:
            e.attack(self, best)
        e.done = True

    def enemy_move(self, e):
        nodes, _ = flood(e.x, e.y, e.mp, self.blocked_for(e))
        nodes = [n for n in nodes if n != (e.x, e.y)]
        retreat = approach = None
        rd = ad = None
        pm = self.prefers_melee(e)
        for n in nodes:
            dist = self.nearest_player(n)
            if retreat is None or int(dist) > rd:
                retreat, rd = n, dist
            if approach is None:
                approach, ad = n, dist
            elif pm:
                if dist < 2.0 or dist <= ad:
                    approach, ad = n, dist
            elif dist >= 2.0 and dist <= ad:
                approach, ad = n, dist
        if self.is_safe(e):
            if approach:
                e.x, e.y = approach
            e.mp = 0
        else:
            self.attack_best(e)
            if retreat:
                e.x, e.y = retreat
            e.mp = 0

    def run(self, limit=300):
        squad = [("raiden", 10, 7, "emi"), ("oni", 11, 8, "kaya"),
                 ("shinobi", 9, 8, "karen"), ("shogun", 12, 9, "neko")]
        for name, x, y, p in squad:
            self.units.append(Unit(self, name, x, y, p))
        while self.turns < limit:
            if not self.sweep():
                return self.turns
            for u in list(self.players()):
                if u in self.units:
                    self.player_move(u)
                    if not self.sweep():
                        return self.turns
            for e in list(self.enemies()):
                if e not in self.units or e.hp < 1:
                    continue
                if e.mp >= 1.0:
                    self.enemy_move(e)
                self.attack_best(e)
                if not self.sweep():
                    return self.turns
            for u in self.units:
                u.reset()
            self.turns += 1
            if self.turns % 10 == 1:
                self.spawn(True)
        return self.turns


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data")
    layout = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "gravenhull.data", "layouts", "space.json")
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    if not os.path.exists(layout):
        layout = None
    results = sorted(Sim(data, layout, seed).run() for seed in range(runs))
    print("turns survived: min %d, 10%% %d, median %d, 90%% %d, max %d" % (
        results[0], results[len(results) // 10], statistics.median_low(results),
        results[len(results) * 9 // 10], results[-1]))


if __name__ == "__main__":
    main()
