#!/usr/bin/env python3
"""Makes the benchmark data in a folder:

  save/big.pk3          about 200 MiB: 3 maps, their JPG level shots and 150
                        incompressible textures; no scripts
  save/scripts/*.arena  the three scripts the zip reference adds to it
  filter/kvf*.pk3       500 small packs of 1-3 maps; half of them carry a
                        script for every map (the visible ones), the others
                        none, only an arenas file, or scripts for some maps
  filter2000/kvg*.pk3   2,000 packs made the same way, with smaller maps
  show/maps50.pk3       a 40 MB pack shaped like a real map pack: 50 maps,
                        JPG and TGA level shots and their scripts, among
                        textures, sounds, models and shaders, every entry
                        deflated as zip tools do
  manifest.json         what each set holds, for checking the programs' output

Usage: datasets.py FOLDER [--seed N]
The same seed gives the same bytes.
"""

import sys

sys.dont_write_bytecode = True

import argparse
import json
import os
import random
import time

import ibsp
import level_shots
from zip_writer import STORED, ZipWriter

MB = 1_000_000
MIB = 1 << 20
BIG_PACK_SIZE = 200 * MIB
BIG_PACK_TEXTURES = 150
FILTER_PACKS = 500
FILTER_PACKS_MANY = 2000
SHOW_MAPS = 50
SHOW_PACK_SIZE = 40 * MB

_WORDS_A = ("Rust", "Iron", "Blood", "Frozen", "Hollow", "Crimson", "Silent", "Broken",
            "Ancient", "Toxic", "Shadow", "Burning", "Sunken", "Violet", "Grim")
_WORDS_B = ("Yard", "Temple", "Foundry", "Keep", "Abyss", "Gate", "Citadel", "Docks",
            "Reactor", "Spire", "Vault", "Canyon", "Arena", "Halls", "Bastion")
_BOTS = ("sarge", "grunt", "anarki", "doom", "xaero", "klesk", "major", "visor", "hunter")
_TYPES = ("ffa", "tourney", "team", "ctf")


def long_name(rng, number):
    return "%s %s %d" % (rng.choice(_WORDS_A), rng.choice(_WORDS_B), number)


def arena_block(rng, map_name, name, line_end):
    """One block as players' packs carry it: tab-separated keys, some extras."""
    lines = ["{",
             '\tmap\t\t"%s"' % map_name,
             '\tlongname\t"%s"' % name,
             "\tfraglimit\t%d" % rng.choice((10, 15, 20, 25, 30)),
             '\ttype\t\t"%s"' % " ".join(rng.sample(_TYPES, rng.randrange(1, 4))),
             '\tbots\t\t"%s"' % " ".join(rng.sample(_BOTS, rng.randrange(1, 5))),
             "}"]
    return line_end.join(lines) + line_end


def arena_file(rng, blocks, title):
    line_end = rng.choice(("\r\n", "\n"))
    head = "// %s%s// made for the benchmark%s%s" % (title, line_end, line_end, line_end)
    return (head + line_end.join(blocks)).encode("latin-1")


def arena_blocks(rng, maps):
    line_end = rng.choice(("\r\n", "\n"))
    return [arena_block(rng, m["name"], m["longname"], line_end) for m in maps]


def written_script(map_name, name):
    """A script in the seven-line form the program writes, CR LF ended."""
    lines = ["{", 'map "%s"' % map_name, 'longname "%s"' % name, 'bots "Anarki"',
             "fraglimit 20", 'type "ffa"', "}"]
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def textures(rng, zip_file, folder, sizes):
    for index, size in enumerate(sizes):
        kind = rng.choice(("jpg", "jpg", "tga"))
        zip_file.add("textures/%s/surface_%03d.%s" % (folder, index, kind),
                     rng.randbytes(size), STORED)


def make_big_pack(rng, pool, folder):
    os.makedirs(os.path.join(folder, "scripts"), exist_ok=True)
    path = os.path.join(folder, "big.pk3")
    maps = [{"name": "kvbig%d" % (i + 1), "longname": long_name(rng, i + 1)} for i in range(3)]
    with ZipWriter(path) as z:
        z.add_folder("maps")
        for m, geometry in zip(maps, (6 * MB, 7_500_000, 9 * MB)):
            z.add_pieces("maps/%s.bsp" % m["name"],
                         ibsp.map_pieces(rng, pool, m["longname"], geometry, 120_000))
        z.add_folder("levelshots")
        for i, m in enumerate(maps):
            z.add("levelshots/%s.jpg" % m["name"],
                  level_shots.jpeg(256, 256, i, rng, rng.randrange(30_000, 60_000)), STORED)
        z.add("kvbig_readme.txt", ("Three maps for the benchmark.\r\n" * 40).encode())
        # The textures fill the pack up to its size; the central directory
        # takes about 100 bytes for each of them.
        remaining = BIG_PACK_SIZE - z.written - BIG_PACK_TEXTURES * 110
        weights = [rng.uniform(0.75, 1.25) for _ in range(BIG_PACK_TEXTURES)]
        total = sum(weights)
        z.add_folder("textures")
        textures(rng, z, "kvbig", [int(remaining * w / total) - 80 for w in weights])
    for m in maps:
        with open(os.path.join(folder, "scripts", m["name"] + ".arena"), "wb") as f:
            f.write(written_script(m["name"], m["longname"]))
    return {"pack": path, "maps": maps,
            "scripts": ["scripts/%s.arena" % m["name"] for m in maps]}


def make_filter_folder(rng, pool, folder, packs=FILTER_PACKS, prefix="kvf",
                       geometry_sizes=(1 * MB, 1_300_000, 1_600_000, 2 * MB, 2_400_000, 2_800_000)):
    """Half the packs carry a script block for every map (visible); the rest
    carry none, only an arenas file, or blocks for some of their maps."""
    os.makedirs(folder, exist_ok=True)
    expected = []
    width = len(str(packs - 1))
    for number in range(packs):
        visible = number % 2 == 0
        kind = rng.choices(("per-map", "shared", "per-map+arenas"), (75, 15, 10))[0] \
            if visible else rng.choices(("none", "arenas", "some"), (60, 20, 20))[0]
        count = rng.randrange(1, 4)
        if kind == "some" and count == 1:
            count = 2
        shout = number % 10 == 7  # entry names in capitals, as some packs have
        maps = []
        stem = "%s%0*d" % (prefix, width, number)
        for letter in "abc"[:count]:
            name = stem + letter
            maps.append({"name": name.upper() if shout else name,
                         "longname": long_name(rng, number)})
        path = os.path.join(folder, stem + ".pk3")
        with ZipWriter(path) as z:
            for m in maps:
                z.add_pieces(("MAPS/%s.BSP" if shout else "maps/%s.bsp") % m["name"],
                             ibsp.map_pieces(rng, pool, m["longname"],
                                             rng.choice(geometry_sizes),
                                             rng.randrange(10_000, 50_000)))
            for i, m in enumerate(maps):
                z.add("levelshots/%s.jpg" % m["name"].lower(),
                      level_shots.jpeg(128, 128, number + i, rng, rng.randrange(10_000, 25_000)),
                      STORED)
            textures(rng, z, stem,
                     [rng.randrange(20_000, 150_000) for _ in range(rng.randrange(2, 7))])
            blocks = arena_blocks(rng, maps)
            if kind in ("per-map", "per-map+arenas"):
                for m, block in zip(maps, blocks):
                    z.add("scripts/%s.arena" % m["name"].lower(),
                          arena_file(rng, [block], m["name"]))
            if kind == "shared":
                z.add("scripts/%s.arena" % stem, arena_file(rng, blocks, "all maps"))
            if kind in ("arenas", "per-map+arenas"):
                z.add("scripts/arenas.txt", arena_file(rng, blocks, "arenas"))
            if kind == "some":
                z.add("scripts/%s.arena" % maps[0]["name"].lower(),
                      arena_file(rng, blocks[:1], maps[0]["name"]))
        if visible:
            expected.append("%s\t%s" % (os.path.basename(path), maps[0]["longname"]))
    return {"folder": folder, "packs": packs, "visible": expected}


def make_many_filter_folder(rng, pool, folder):
    """A player's folder of 2,000 packs: made as the 500, with the smaller
    maps many packs carry (the filter reads none of a map's bytes)."""
    return make_filter_folder(rng, pool, folder, FILTER_PACKS_MANY, "kvg",
                              (300_000, 500_000, 700_000, 1 * MB))


def make_show_pack(rng, pool, folder):
    """A 40 MB pack as map packs are released: 50 maps, JPG level shots for
    the odd ones and TGA for the even ones, a script of its own for 45 maps
    and one shared script for the other 5, and around them the textures,
    sounds, models and shaders real packs carry. Every entry is deflated, as
    zip tools write them, and the folders come in the order they were added."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "maps50.pk3")
    geometry_sizes = [900_000, 1_200_000, 1_500_000, 1_800_000, 2_100_000]
    maps = [{"name": "kvs%02d" % (i + 1), "longname": long_name(rng, i + 1)}
            for i in range(SHOW_MAPS)]
    with ZipWriter(path) as z:
        z.add_folder("levelshots")
        for i, m in enumerate(maps):
            if i % 2 == 0:
                m["picture"] = "levelshots/%s.jpg" % m["name"]
                data = level_shots.jpeg(256, 256, i, rng, rng.randrange(30_000, 60_000))
            else:
                m["picture"] = "levelshots/%s.tga" % m["name"]
                data = level_shots.tga(256, 256, i)
            z.add(m["picture"], data)
        z.add_folder("maps")
        for m in maps:
            z.add_pieces("maps/%s.bsp" % m["name"],
                         ibsp.map_pieces(rng, pool, m["longname"], rng.choice(geometry_sizes),
                                         rng.randrange(20_000, 80_000)))
        z.add_folder("scripts")
        blocks = arena_blocks(rng, maps)
        for m, block in zip(maps[:45], blocks[:45]):
            z.add("scripts/%s.arena" % m["name"], arena_file(rng, [block], m["name"]))
        z.add("scripts/kvs_more.arena", arena_file(rng, blocks[45:], "five more maps"))
        for number in range(12):
            shader = "".join("textures/kvs/surface_%03d\n{\n\tq3map_surfacelight 100\n"
                             "\t{\n\t\tmap $lightmap\n\t\trgbGen identity\n\t}\n}\n"
                             % (number * 40 + k) for k in range(40))
            z.add("scripts/kvs_%02d.shader" % number, shader.encode("latin-1"))
        for number in range(40):
            z.add("sound/kvs/ambient_%02d.wav" % number, rng.randbytes(rng.randrange(5_000, 40_000)))
        for number in range(30):
            z.add("models/mapobjects/kvs/obj%02d.md3" % number,
                  ibsp.geometry_bytes(rng, rng.randrange(10_000, 60_000)))
        # Textures (JPG, barely compressible, and TGA, which deflates) fill
        # the pack up to its size.
        z.add_folder("textures")
        number = 0
        while z.written < SHOW_PACK_SIZE - 300_000:
            if number % 3 == 2:
                data = level_shots.tga(128, 128, number)
                name = "textures/kvs/surface_%03d.tga" % number
            else:
                data = rng.randbytes(rng.randrange(20_000, 120_000))
                name = "textures/kvs/surface_%03d.jpg" % number
            z.add(name, data, level=1)
            number += 1
    return {"pack": path, "maps": maps}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    pool = ibsp.GeometryPool(args.seed)
    started = time.monotonic()
    manifest = {"seed": args.seed}
    for key, make, sub in (("save", make_big_pack, "save"),
                           ("filter", make_filter_folder, "filter"),
                           ("show", make_show_pack, "show"),
                           ("filter2000", make_many_filter_folder, "filter2000")):
        manifest[key] = make(rng, pool, os.path.join(args.folder, sub))
        print("  %-6s made (%.0f s)" % (key, time.monotonic() - started), flush=True)
    with open(os.path.join(args.folder, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1)


if __name__ == "__main__":
    main()
