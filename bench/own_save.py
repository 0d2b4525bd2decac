#!/usr/bin/env python3
"""A Save in a folder with Korvelin's own pack against the same Save in the
same folder without one.

`korvelin-cli save PACK --map M --fraglimit N` for every map of PACK, in two
scratch baseq3 folders made as bench/scale.py makes its own (hard links to
the packs of a downloads folder), each holding a copy of PACK in place of
the link, since a save may rewrite it:

- map pack: no own pack, so the save writes its scripts into PACK; the copy
  is made afresh before every run;
- own pack: `korvelin-cli own-pack` is run once first, so the save writes
  the edited blocks into ~korvelin.pk3 (rebuilt whole) and leaves PACK as it
  is.

Both read the whole folder as the game does, from the doctor's cache, which
one doctor run over each folder fills before timing. The frag limit moves
between two values from round to round: a save with no change writes
nothing. After every run the script checks that `korvelin-cli show PACK`
prints the new frag limit, and that PACK kept its bytes (own pack) or
changed them (map pack).

PACK is by default the folder's last pack by name: the game searches it
first, so its maps are within the game's ceiling of maps and the own pack
keeps their blocks (a map past the ceiling is left out of it, and its edit
with it).

Every round runs the two saves once each, the order flipping every round,
after one warm-up round; the ratio of a round compares runs made moments
apart. Prints medians, the ratios' median and spread, processor times and
peak memory.

Usage: own_save.py --cli PATH FOLDER [--pack NAME] [--rounds N]
"""

import sys

sys.dont_write_bytecode = True

import argparse
import filecmp
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import zipfile

from scale import OWN_PACK, game_folder, keep_round, run

GOAL = 1.5
FRAG_LIMITS = ("25", "26")


def map_names(pack):
    """The maps of PACK, as its entries name them."""
    with zipfile.ZipFile(pack) as archive:
        names = [re.match(r"maps/([^/]+)\.bsp$", n, re.IGNORECASE) for n in archive.namelist()]
    return [m.group(1) for m in names if m]


def frag_limits(cli, pack, env):
    """The frag limits `show` prints for PACK's maps."""
    shown = subprocess.run([cli, "--lang", "en", "show", pack], capture_output=True, text=True, env=env)
    return re.findall(r"^\s*fraglimit: (.*)$", shown.stdout, re.MULTILINE)


def scratch_folder(folder, pack_name):
    """A scratch baseq3 folder of links to FOLDER's packs, PACK a copy."""
    scratch, game = game_folder(folder)
    pack = os.path.join(game, pack_name)
    os.remove(pack)
    shutil.copyfile(os.path.join(folder, pack_name), pack)
    return scratch, game, pack


def check(cli, name, pack, original, value, maps, env):
    """Warns when the save did not do what it should: the new frag limit for
    every map, PACK unchanged with the own pack and changed without."""
    shown = frag_limits(cli, pack, env)
    if shown != [value] * len(maps):
        print("warning: after the %s save, show prints frag limits %s, not %s" % (name, shown, value))
    same = filecmp.cmp(pack, original, shallow=False)
    if same != (name == "own pack"):
        print("warning: the %s save %s the map pack" % (name, "left" if same else "changed"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--pack", help="the pack to save (default: the folder's last by name)")
    parser.add_argument("folder")
    args = parser.parse_args()
    pack_name = args.pack or sorted(n for n in os.listdir(args.folder) if n.endswith(".pk3"))[-1]
    original = os.path.join(args.folder, pack_name)
    maps = map_names(original)
    cache = tempfile.mkdtemp(prefix="korvelin-bench-cache.")
    env = dict(os.environ, XDG_CACHE_HOME=cache)
    folders = []
    try:
        # Both folders exist before the cache is filled: a new link changes
        # every pack's change time.
        plain, own = scratch_folder(args.folder, pack_name), scratch_folder(args.folder, pack_name)
        folders = [plain[0], own[0]]
        run([args.cli, "own-pack", own[1]], env)
        if not os.path.exists(os.path.join(own[1], OWN_PACK)):
            raise SystemExit("korvelin-cli own-pack wrote no %s in %s" % (OWN_PACK, own[1]))
        for game in (plain[1], own[1]):
            run([args.cli, "doctor", game, "--json"], env)
        saves = [("map pack", plain[2]), ("own pack", own[2])]
        times = {name: [] for name, _ in saves}
        cpu = {name: [] for name, _ in saves}
        peak = {name: 0.0 for name, _ in saves}
        ratios = []
        for round_number in range(args.rounds + 1):
            value = FRAG_LIMITS[round_number % 2]
            edits = [word for m in maps for word in ("--map", m, "--fraglimit", value)]
            got = {}
            for name, pack in (saves if round_number % 2 == 0 else reversed(saves)):
                if name == "map pack":
                    shutil.copyfile(original, pack)
                subprocess.run(["sync"], check=True)
                got[name] = run([args.cli, "save", pack] + edits, env)
                check(args.cli, name, pack, original, value, maps, env)
            if round_number == 0:
                continue  # warm-up
            keep_round(got, times, cpu, peak)
            ratios.append(got["own pack"][0] / got["map pack"][0])
    finally:
        for scratch in folders:
            shutil.rmtree(scratch, ignore_errors=True)
        shutil.rmtree(cache, ignore_errors=True)
    packs = len([n for n in os.listdir(args.folder) if n.endswith(".pk3")])
    print("\n-- save %s (%d maps) in %s: %d packs, %d rounds after one warm-up"
          % (pack_name, len(maps), os.path.basename(os.path.abspath(args.folder)), packs, args.rounds))
    print("%-10s %10s %10s %9s" % ("save into", "median", "cpu", "peak"))
    for name, _ in saves:
        print("%-10s %8.0f ms %8.0f ms %6.1f MB" % (name, 1000 * statistics.median(times[name]),
                                                 1000 * statistics.median(cpu[name]), peak[name]))
    ratio = statistics.median(ratios)
    print("own pack / map pack: %.3f (%.3f-%.3f), processor time %.3f; goal <= %.1f: %s"
          % (ratio, min(ratios), max(ratios),
             statistics.median(cpu["own pack"]) / statistics.median(cpu["map pack"]),
             GOAL, "ok" if ratio <= GOAL else "OVER"))


if __name__ == "__main__":
    main()
