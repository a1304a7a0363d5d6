#!/usr/bin/env python3
"""Writes the built-in battle maps resources/Data/Map/map01.txt .. map03.txt.

Each map is 5000 x 5000 map units (50 x 50 tiles of 100). The DOWN side spawns in the bottom
rows and the UP side in the top rows; bunker points stand in front of each spawn area and the
obstacles fill the band between them. Output is deterministic (fixed seeds), and every map is
checked before it is written: markers on free tiles, and every spawn point able to reach the
other side's spawn points (8 neighbours, no corner cutting, as the game's path search).

Usage: scripts/gen_maps.py [output folder]
"""

import random
import sys
from collections import deque
from pathlib import Path

SIZE = 5000
TILE = 100
N = SIZE // TILE          # tiles per side
HALF = SIZE // 2

# Unit ids of the obstacles (names as in the unit table).
BARRICADES = [200, 201]
BUILDINGS = [202, 203, 204, 205]
TREES = [206, 207, 208, 209, 210]
ROCKS = [211, 212, 213, 214]
WIRE = 215
URBAN = list(range(216, 224))
GRASS = 224

RIGHT, UP, LEFT, DOWN = 1, 2, 4, 8


def centre(col, row):
    return col * TILE + TILE // 2 - HALF, row * TILE + TILE // 2 - HALF


class Map:
    def __init__(self, name, seed):
        self.name = name
        self.rng = random.Random(seed)
        self.obstacles = {}        # (col, row) -> uid, one obstacle per tile
        self.reserved = set()      # tiles kept free (spawn and bunker areas, lanes)
        self.down_spawns, self.up_spawns = [], []
        self.down_bunkers, self.up_bunkers = [], []

    def place(self, col, row, uid):
        if 0 <= col < N and 0 <= row < N and (col, row) not in self.reserved \
                and (col, row) not in self.obstacles:
            self.obstacles[(col, row)] = uid

    def blocking(self, col, row):
        uid = self.obstacles.get((col, row))
        return uid is not None and uid != GRASS

    def free(self, col, row):
        return 0 <= col < N and 0 <= row < N and not self.blocking(col, row)

    # ---- shared layout ----

    def lay_sides(self):
        # Spawn areas: rows 0..8 at the bottom, 41..49 at the top, kept free of obstacles.
        for col in range(N):
            for row in list(range(0, 9)) + list(range(41, 50)):
                self.reserved.add((col, row))
        cols = range(2, 48, 3)  # 16 columns
        for row in (1, 3, 5, 7):
            for col in cols:
                self.down_spawns.append((col, row))
                self.up_spawns.append((col, N - 1 - row))
        # Bunker points in front of each spawn area, with a free ring around each.
        for col in (4, 10, 16, 22, 27, 33, 39, 45):
            for side, row in (("down", 10), ("up", N - 1 - 10)):
                (self.down_bunkers if side == "down" else self.up_bunkers).append((col, row))
                for dc in (-1, 0, 1):
                    for dr in (-1, 0, 1):
                        self.reserved.add((col + dc, row + dr))

    def cluster(self, uids, col, row, count, spread):
        for _ in range(count):
            self.place(col + self.rng.randint(-spread, spread),
                       row + self.rng.randint(-spread, spread), self.rng.choice(uids))

    def grass_patch(self, col, row, w, h):
        for c in range(col, col + w):
            for r in range(row, row + h):
                if self.rng.random() < 0.8:
                    self.place(c, r, GRASS)

    def middle(self):
        return self.rng.randint(12, 37)

    # ---- checks ----

    def reachable_from(self, start):
        seen = {start}
        todo = deque([start])
        while todo:
            c, r = todo.popleft()
            for dc in (-1, 0, 1):
                for dr in (-1, 0, 1):
                    nc, nr = c + dc, r + dr
                    if (dc or dr) and (nc, nr) not in seen and self.free(nc, nr):
                        if dc and dr and not (self.free(nc, r) and self.free(c, nr)):
                            continue
                        seen.add((nc, nr))
                        todo.append((nc, nr))
        return seen

    def check(self):
        markers = self.down_spawns + self.up_spawns + self.down_bunkers + self.up_bunkers
        for tile in markers:
            assert tile not in self.obstacles, (self.name, tile)
        for start in self.down_spawns:
            seen = self.reachable_from(start)
            missing = [t for t in self.up_spawns if t not in seen]
            assert not missing, (self.name, start, missing[:3])

    # ---- output ----

    def closed_lines(self):
        # Free tiles next to a blocking obstacle get that side closed.
        lines = []
        for row in range(N):
            for col in range(N):
                if self.blocking(col, row):
                    continue
                flag = 0
                if col + 1 < N and self.blocking(col + 1, row):
                    flag |= RIGHT
                if col - 1 >= 0 and self.blocking(col - 1, row):
                    flag |= LEFT
                if row + 1 < N and self.blocking(col, row + 1):
                    flag |= UP
                if row - 1 >= 0 and self.blocking(col, row - 1):
                    flag |= DOWN
                if flag:
                    lines.append(f"T:{col},{row},{flag}")
        return lines

    def text(self):
        out = [f"# {self.name}, written by scripts/gen_maps.py: U obstacles, T closed tile sides,"
               " D/P spawn points and C/E bunker points of the DOWN/UP side",
               f"H:1,{SIZE},{SIZE},1"]
        for (col, row), uid in sorted(self.obstacles.items(), key=lambda kv: (kv[0][1], kv[0][0])):
            x, y = centre(col, row)
            out.append(f"U:{uid},{x},{y}")
        out += self.closed_lines()
        for prefix, tiles in (("D", self.down_spawns), ("P", self.up_spawns),
                              ("C", self.down_bunkers), ("E", self.up_bunkers)):
            for col, row in tiles:
                x, y = centre(col, row)
                out.append(f"{prefix}:{x},{y}")
        return "\n".join(out) + "\n"


def countryside():
    m = Map("map01", 101)
    m.lay_sides()
    for _ in range(14):
        m.cluster(TREES, m.rng.randint(2, 47), m.middle(), 9, 2)
    for _ in range(8):
        m.cluster(ROCKS, m.rng.randint(2, 47), m.middle(), 3, 1)
    for col, row in ((8, 24), (24, 20), (40, 28)):  # farm houses
        for dc in (0, 1):
            for dr in (0, 1):
                m.place(col + dc, row + dr, m.rng.choice(BUILDINGS))
    for _ in range(6):
        m.grass_patch(m.rng.randint(1, 44), m.rng.randint(12, 34), 5, 3)
    return m


def urban():
    m = Map("map02", 202)
    m.lay_sides()
    # City blocks of 3 x 3 tiles with streets two tiles wide between them.
    for bc in range(2, 48, 5):
        for br in range(13, 37, 5):
            if m.rng.random() < 0.8:
                for dc in range(3):
                    for dr in range(3):
                        if m.rng.random() < 0.85:
                            m.place(bc + dc, br + dr, m.rng.choice(URBAN))
    for _ in range(12):  # rubble and barricades in the streets
        m.place(m.rng.randint(1, 48), m.middle(), m.rng.choice(BARRICADES + ROCKS))
    for _ in range(4):
        m.grass_patch(m.rng.randint(1, 44), m.rng.randint(12, 34), 3, 2)
    return m


def hedgerows():
    m = Map("map03", 303)
    m.lay_sides()
    # Rows of hedges, wire and barricades across the field, each with several gaps.
    for row in (15, 21, 28, 34):
        gaps = set()
        for _ in range(6):
            g = m.rng.randint(1, 47)
            gaps.update({g, g + 1})
        for col in range(N):
            if col not in gaps:
                m.place(col, row, m.rng.choice(TREES + BARRICADES + [WIRE]))
    for _ in range(8):
        m.cluster(ROCKS + BUILDINGS, m.rng.randint(3, 46), m.middle(), 3, 1)
    for _ in range(10):
        m.grass_patch(m.rng.randint(1, 44), m.rng.randint(12, 36), 4, 2)
    return m


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "resources" / "Data" / "Map"
    out.mkdir(parents=True, exist_ok=True)
    for make in (countryside, urban, hedgerows):
        m = make()
        m.check()
        (out / f"{m.name}.txt").write_text(m.text())
        print(f"{m.name}: {len(m.obstacles)} obstacles, {len(m.down_spawns)} spawn points a side")


if __name__ == "__main__":
    main()
