#!/usr/bin/env python3
"""Folders of packs shaped like a collector's downloads, for the doctor and
the filter at scale:

  downloads2000/kvd*.pk3   2,000 packs
  downloads5000/kvd*.pk3   5,000 packs

Each pack holds 1-3 maps (a small stand-in BSP and its navigation file),
a real 512x384 JPEG level shot for each (baseline, made with Pillow from
Debian's python3-pil, deflated as zip tools write them; one pack in 50 has
one cut short, as an interrupted download leaves it), 25 textures, and in
half the packs a script for every map in the form players' packs carry
(comments, tab-separated keys); a quarter carry an arenas file, the rest
nothing. The level shots come from a pool of 48 different pictures.

Usage: downloads.py FOLDER [--packs N ...] [--seed N]
"""

import sys

sys.dont_write_bytecode = True

import argparse
import io
import os
import random
import time

from zip_writer import STORED, ZipWriter
from datasets import arena_blocks, arena_file, long_name

POOL = 48


def shot_pool(rng):
    """48 level shots of 512x384: gradients, shapes and noise, quality 85,
    about the size of real ones (40-90 KB)."""
    from PIL import Image, ImageDraw, ImageFilter
    shots = []
    for n in range(POOL):
        image = Image.new("RGB", (512, 384))
        draw = ImageDraw.Draw(image)
        for y in range(384):
            draw.line([(0, y), (511, y)], fill=((y + n * 29) % 256, (y * 2 + n * 53) % 256, (n * 71) % 256))
        for _ in range(60):
            x, y = rng.randrange(512), rng.randrange(384)
            w, h = rng.randrange(8, 120), rng.randrange(8, 90)
            colour = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
            (draw.rectangle if rng.random() < 0.5 else draw.ellipse)([x, y, x + w, y + h], fill=colour)
        noise = Image.frombytes("RGB", (512, 384), rng.randbytes(512 * 384 * 3))
        image = Image.blend(image, noise, 0.18).filter(ImageFilter.SMOOTH)
        out = io.BytesIO()
        image.save(out, "JPEG", quality=85)
        shots.append(out.getvalue())
    return shots


def make_downloads(rng, shots, folder, packs, prefix="kvd"):
    os.makedirs(folder, exist_ok=True)
    width = len(str(packs - 1))
    visible = []
    for number in range(packs):
        kind = rng.choices(("scripts", "arenas", "none"), (50, 25, 25))[0]
        stem = "%s%0*d" % (prefix, width, number)
        maps = [{"name": stem + letter, "longname": long_name(rng, number)}
                for letter in "abc"[:rng.randrange(1, 4)]]
        path = os.path.join(folder, stem + ".pk3")
        with ZipWriter(path) as z:
            for m in maps:
                z.add("maps/%s.bsp" % m["name"], b"IBSP\x2e\x00\x00\x00" + rng.randbytes(rng.randrange(40_000, 160_000)),
                      STORED)
                z.add("maps/%s.aas" % m["name"], b"EAAS" + rng.randbytes(rng.randrange(5_000, 30_000)), STORED)
            for i, m in enumerate(maps):
                shot = shots[rng.randrange(POOL)]
                if number % 50 == 17 and i == 0:
                    shot = shot[:len(shot) * 2 // 3]
                z.add("levelshots/%s.jpg" % m["name"], shot)
            for t in range(25):
                z.add("textures/%s/wall%02d.jpg" % (stem, t), rng.randbytes(rng.randrange(2_000, 12_000)), STORED)
            blocks = arena_blocks(rng, maps)
            if kind == "scripts":
                for m, block in zip(maps, blocks):
                    z.add("scripts/%s.arena" % m["name"], arena_file(rng, [block], m["name"]))
                visible.append("%s\t%s" % (os.path.basename(path), maps[0]["longname"]))
            elif kind == "arenas":
                z.add("scripts/arenas.txt", arena_file(rng, blocks, "arenas"))
    return {"folder": folder, "packs": packs, "visible": visible}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--packs", type=int, nargs="*", default=[2000, 5000])
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    started = time.monotonic()
    shots = shot_pool(rng)
    for packs in args.packs:
        make_downloads(rng, shots, os.path.join(args.folder, "downloads%d" % packs), packs)
        print("  downloads%d made (%.0f s)" % (packs, time.monotonic() - started), flush=True)


if __name__ == "__main__":
    main()
