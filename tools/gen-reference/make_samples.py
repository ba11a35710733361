#!/usr/bin/env python3
"""Makes the sample scoring key and the sample reference tables.

The licensed key, norms and texts are installed data we do not ship. This script makes a
stand-in set that keeps every rule the program relies on (row counts per scale and group,
the items counted twice, the fixed example rows, which items each keying part reads, norm
rows for every raw score a column can need, base rates that rise with the raw score), so
the program can be built, tested and tried end to end. It is deterministic: running it
again gives the same files.

    tools/gen-reference/make_samples.py        # rewrites the files below in the source tree

Writes:
    src/core/scoring/ScaleKeyData.cpp          the 920 key rows, compiled into the program
    data/reference/*.tsv                       tables of the reference database "Theme.skn"

Reads src/core/scoring/FacetKeyData.cpp, the facet key, for the highest raw score of each
facet.
"""

import os
import random
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Outputs in key order: (name, raw cell, [true w3, true w2, true w1, false w3, false w2, false w1]).
PART1 = [
    ("1", 68, [6, 11, 14, 0, 5, 7]),
    ("2A", 69, [6, 12, 9, 0, 7, 4]),
    ("2B", 70, [7, 11, 6, 0, 0, 0]),
    ("3", 71, [7, 9, 5, 0, 12, 15]),
    ("4", 72, [6, 2, 8, 0, 8, 16]),
    ("5", 73, [6, 5, 10, 0, 8, 11]),
    ("6A", 74, [8, 14, 6, 0, 8, 5]),
    ("6B", 75, [7, 7, 3, 0, 2, 3]),
    ("7", 76, [7, 2, 2, 0, 9, 18]),
    ("8A", 77, [6, 13, 16, 0, 2, 3]),
]
PART2 = [
    ("8B", 78, [8, 12, 19, 0, 2, 3]),
    ("9", 79, [0, 17, 2, 0, 2, 0]),
    ("A", 80, [3, 7, 15, 2, 0, 5]),
    ("B", 81, [5, 14, 13, 0, 3, 1]),
    ("C", 82, [2, 5, 7, 3, 0, 0]),
    ("D", 83, [2, 3, 8, 3, 7, 14]),
    ("E", 84, [4, 4, 5, 0, 3, 3]),
    ("F", 85, [3, 10, 10, 2, 6, 9]),
]
PART3 = [
    ("G", 86, [3, 5, 10, 2, 1, 7]),
    ("H", 87, [4, 3, 14, 1, 0, 2]),
    ("AA", 88, [10, 1, 6, 0, 3, 0]),
    ("BB", 89, [9, 7, 13, 1, 2, 3]),
    ("CC", 90, [3, 3, 11, 2, 5, 10]),
    ("DD", 91, [5, 3, 10, 0, 1, 5]),
    ("EE", 92, [5, 3, 5, 0, 2, 27]),
    ("FF", 93, [5, 11, 12, 0, 2, 3]),
    ("GG", 94, [5, 6, 13, 0, 0, 1]),
    ("REL", 265, [0, 0, 2, 0, 0, 0]),
    ("Y", 259, [0, 0, 17, 0, 0, 0]),
    ("Z", 260, [0, 0, 16, 0, 0, 0]),
]
GROUPS = [(1, 3), (1, 2), (1, 1), (2, 3), (2, 2), (2, 1)]  # (keyed answer, weight)

# Items the first part never reads.
UNREAD_BY_PART1 = {11, 14, 30, 33, 46, 48, 55, 65, 72, 82, 83, 108, 112, 114, 123, 124, 125,
                   126, 129, 137, 138, 144}

# Fixed rows: output -> {group index: [items]}. Items named here in two groups of one
# output are the items counted twice.
FIXED = {
    "1": {0: [3, 12, 36, 61, 85, 100], 1: [32, 38]},
    "2A": {0: [38], 1: [38]},
    "4": {4: [31]},
    "5": {4: [31], 5: [31]},
    "6A": {1: [52, 59], 2: [52, 59]},
    "8A": {5: [5, 45, 96]},
    "B": {0: [42], 1: [42]},
    "F": {3: [81], 5: [81]},
}
# Items whose single answer must score only on the outputs named above (first part).
RESERVED_PART1 = {38, 31}


def build_part(outputs, pool, must_cover, rng, forbidden_extra=frozenset(), disjoint=()):
    """Chooses the items of each output: covers must_cover, draws only from pool."""
    chosen = {}
    capacity = {}
    for name, _cell, counts in outputs:
        fixed = FIXED.get(name, {})
        fixed_items = {i for items in fixed.values() for i in items}
        rows_fixed = sum(len(v) for v in fixed.values())
        capacity[name] = sum(counts) - rows_fixed
        chosen[name] = set(fixed_items)
    # The outputs that must not share items with each other get theirs first.
    used_disjoint = set()
    for name in disjoint:
        candidates = sorted(pool - used_disjoint - forbidden_extra)
        picks = rng.sample(candidates, capacity[name])
        chosen[name] |= set(picks)
        capacity[name] = 0
        used_disjoint |= set(picks)
    covered = set().union(*chosen.values())
    todo = sorted(must_cover - covered)
    rng.shuffle(todo)
    names = [n for n, _c, _k in outputs if capacity[n] > 0]
    for item in todo:
        rng.shuffle(names)
        for name in names:
            if capacity[name] > 0 and item not in chosen[name] and item not in forbidden_extra:
                chosen[name].add(item)
                capacity[name] -= 1
                break
        else:
            raise SystemExit(f"cannot place item {item}")
    for name, _cell, _counts in outputs:
        candidates = sorted(pool - chosen[name] - forbidden_extra)
        picks = rng.sample(candidates, capacity[name])
        chosen[name] |= set(picks)
    return chosen


def split_groups(name, counts, items, rng):
    """Deals the output's free items into its six groups, fixed rows kept in place."""
    fixed = FIXED.get(name, {})
    fixed_items = {i for v in fixed.values() for i in v}
    free = sorted(items - fixed_items)
    rng.shuffle(free)
    groups = [sorted(fixed.get(g, [])) for g in range(6)]
    need = [counts[g] - len(groups[g]) for g in range(6)]
    if name == "1":
        # The key's first rows: after 32 and 38, every further true/weight-2 item of scale 1
        # has a higher number.
        high = [i for i in free if i > 38]
        assert len(high) >= need[1]
        take = high[: need[1]]
        groups[1] += take
        free = [i for i in free if i not in take]
        need[1] = 0
    for g in range(6):
        groups[g] += free[: need[g]]
        free = free[need[g]:]
    assert not free
    return [sorted(g) for g in groups]


def make_key():
    rng = random.Random(20231108)
    all_items = set(range(1, 161))
    part1_items = all_items - UNREAD_BY_PART1
    part1 = build_part(PART1, part1_items - RESERVED_PART1, part1_items - RESERVED_PART1, rng)
    # The second part names 155 items: every item the first part leaves unread, and all but
    # five of the others.
    dropped = set(rng.sample(sorted(part1_items - {42, 81}), 5))
    part23_items = all_items - dropped
    outputs23 = PART2 + PART3
    part23 = build_part(outputs23, part23_items, part23_items, rng, disjoint=("REL", "Y", "Z"))
    rows = []
    for outputs, chosen in ((PART1, part1), (outputs23, part23)):
        for name, cell, counts in outputs:
            groups = split_groups(name, counts, chosen[name], rng)
            for g, items in enumerate(groups):
                answer, weight = GROUPS[g]
                for item in items:
                    rows.append((cell, item, answer, weight))
    assert len(rows) == 920, len(rows)
    return rows


def write_key(rows):
    path = os.path.join(ROOT, "src", "core", "scoring", "ScaleKeyData.cpp")
    lines = [
        "// Sample scoring key: 920 rows of (raw-score cell, item, keyed answer, weight).",
        "// Made by tools/gen-reference/make_samples.py; change the script, not this file.",
        "// The licensed key replaces these rows one for one; tst_ScaleKeyRules checks either.",
        "",
        '#include "ScaleKey.h"',
        "",
        "namespace ScaleKey {",
        "",
        "const std::array<KeyRow, kRowCount> kRows = {{",
    ]
    for i in range(0, len(rows), 6):
        chunk = rows[i:i + 6]
        lines.append("    " + " ".join("{%d, %d, %d, %d}," % r for r in chunk))
    lines += ["}};", "", "}  // namespace ScaleKey", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return rows


SCALES = ["1", "2A", "2B", "3", "4", "5", "6A", "6B", "7", "8A", "8B", "9",
          "A", "B", "C", "D", "E", "F", "G", "H", "AA", "BB", "CC", "DD", "EE", "FF", "GG"]
SCALE_CELL = {s: 68 + k for k, s in enumerate(SCALES)}
BASE_TABLES = ["Pesar13", "Pesar16", "Dokhtar13", "Dokhtar16"]
FACET_TABLES = ["TVBOY13", "TVBOY16", "TVGIRL13", "TVGIRL16"]
FACETS = [f"{s}-{n}" for s in SCALES[:12] for n in (1, 2, 3)]
ROUNDED_FACETS = ("5-3", "9-3")


def highest_raw(rows):
    top = {}
    for cell, _item, _answer, weight in rows:
        top[cell] = top.get(cell, 0) + weight
    return top


def norm_curve(raw, highest, top, power, offset):
    """Whole, strictly rising base rates: one point per raw score plus a curved share."""
    return offset + raw + round((top - highest) * (raw / highest) ** power)


def write_tsv(name, header, rows):
    path = os.path.join(ROOT, "data", "reference", name + ".tsv")
    with open(path, "w", encoding="utf-8") as f:
        f.write("# Sample data, made by tools/gen-reference/make_samples.py\n")
        f.write("\t".join(header) + "\n")
        for row in rows:
            f.write("\t".join(str(c) for c in row) + "\n")


def write_norms(rows):
    top_raw = highest_raw(rows)
    columns = [(s if s != "G" else "GB", top_raw[SCALE_CELL[s]]) for s in SCALES]
    columns += [("Y", top_raw[259]), ("Z", top_raw[260])]
    last_kham = max(h for _c, h in columns)
    for t, table in enumerate(BASE_TABLES):
        power = [1.0, 1.25, 0.85, 1.1][t]
        top = [112, 116, 110, 118][t]
        header = ["Kham:INTEGER"] + [c + ":INTEGER" for c, _h in columns] + ["BRX:INTEGER"]
        out = []
        for kham in range(last_kham + 1):
            row = [kham]
            for _c, h in columns:
                # A column holds rows up to the highest raw score the key allows for it.
                row.append(norm_curve(kham, h, top, power, t) if kham <= h else "")
            row.append(10 + t + kham * (2 + t % 2) if kham <= 38 else "")
            out.append(row)
        write_tsv(table, header, out)
    top_facet = facet_highest_raw()
    for t, table in enumerate(FACET_TABLES):
        # 5-3 and 9-3 are made whole when read, so theirs may hold fractions.
        header = ["Kham:INTEGER"] + [f + (":REAL" if f in ROUNDED_FACETS else ":INTEGER") for f in FACETS]
        columns = []
        for i, f in enumerate(FACETS):
            values = facet_curve(top_facet[f], 90 + 5 * ((i + t) % 3), t)
            if f in ROUNDED_FACETS:
                # Halves on both sides of 75 where the column crosses it, one pair rounding
                # down and one up: 74.5 -> 74, 75.5 -> 76 in 5-3; 73.5 -> 74, 76.5 -> 76 in 9-3.
                cross = next(k for k, v in enumerate(values) if v >= 75)
                values[cross - 1], values[cross] = (74.5, 75.5) if f == "5-3" else (73.5, 76.5)
            columns.append(values)
        out = [[kham] + [column[kham] for column in columns] for kham in range(13)]
        write_tsv(table, header, out)


def facet_highest_raw():
    """The highest raw score of each facet by the facet key compiled into the program."""
    path = os.path.join(ROOT, "src", "core", "scoring", "FacetKeyData.cpp")
    rows = re.findall(r"\{(\d+), (\d+), ([12])\}", open(path, encoding="utf-8").read())
    keyed = {}
    for facet, item, answer in rows:
        keyed.setdefault(int(facet), {}).setdefault((int(item), answer), 0)
        keyed[int(facet)][(int(item), answer)] += 1
    top = {}
    for facet, counts in keyed.items():
        items = {item for item, _a in counts}
        top[FACETS[facet]] = sum(max(counts.get((i, "1"), 0), counts.get((i, "2"), 0)) for i in items)
    return top


def facet_curve(highest, span, offset):
    """Whole, strictly rising base rates for raw scores 0 to 12 that pass 75 below the
    facet's highest raw score, so both kinds of sentence can be reached on every facet."""
    values = [5 + offset + round(span * k / highest) for k in range(highest + 1)]
    values += [values[-1] + k for k in range(1, 13 - highest)]
    return values


def write_texts():
    write_tsv("TafTavr", ["ID:INTEGER", "Taf:TEXT"],
              [[i + 1, f"متن نمونه تفسير بعد {f}"] for i, f in enumerate(FACETS)])
    write_tsv("Themf", ["Code:TEXT", "Taf:TEXT"],
              [[s.lower(), f"متن نمونه تفسير مقياس {s}"] for s in SCALES])
    groups = [SCALES[:12], SCALES[12:20], SCALES[20:]]
    for n, group in enumerate(groups, start=1):
        write_tsv(f"Sort{n}", ["id:INTEGER", "Num:INTEGER", "Name1:TEXT"],
                  [[i + 1, 0, s] for i, s in enumerate(group)])


def main():
    rows = make_key()
    write_key(rows)
    write_norms(rows)
    write_texts()


if __name__ == "__main__":
    main()
