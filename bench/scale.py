#!/usr/bin/env python3
"""The doctor, the filter and Korvelin's own pack at the scale of a
collector's folder: each of `korvelin-cli doctor FOLDER --json`,
`korvelin-cli filter FOLDER --visible` and `korvelin-cli own-pack FOLDER`
run first with an empty cache and then a second time over the unchanged
folder, each against one Debian /usr/bin/python3 process that opens every
pack, lists it and does that command's reading: the filter's scan reads the
scripts alone (bench/reference/filter_scan.py), the doctor's reads the
level shots' bytes too (--level-shots), as the doctor looks into them. The
own pack is compared
with the doctor's run of the same round: it reads the folder as the doctor
does, then writes one pack (the first run) or finds it up to date (the
second).

Korvelin builds its own pack only in a folder named baseq3, so every command
runs over a scratch baseq3 folder beside the data, made of hard links to
its packs; the own pack is removed before every other first run and before
the scans, so they read the packs alone. The doctor runs once more after the
second own-pack run, over the folder with the own pack in it.

Every round runs each command once, in turn (forwards, then backwards in the
next round); the ratio of a round compares runs made moments apart, which is
what a shared, busy machine allows. Prints medians, the ratios' medians and
spread, processor times and peak memory.

Usage: scale.py --cli PATH FOLDER... [--rounds N]
"""

import sys

sys.dont_write_bytecode = True

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference", "filter_scan.py")
OWN_PACK = "~korvelin.pk3"


def run(argv, env):
    """Wall time, processor time and peak memory (MB) of one run."""
    started = time.monotonic()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - started
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        raise SystemExit("failed: %s" % " ".join(argv))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def keep_round(got, times, cpu, peak):
    """Adds one counted round's runs (name: (wall, processor, peak)) to the
    figures of each command."""
    for name in got:
        times[name].append(got[name][0])
        cpu[name].append(got[name][1])
        peak[name] = max(peak[name], got[name][2])


def game_folder(folder):
    """A scratch baseq3 folder beside FOLDER holding hard links to its files:
    the same packs, the same inodes, no copy."""
    scratch = tempfile.mkdtemp(prefix="korvelin-bench-game.", dir=os.path.dirname(os.path.abspath(folder)))
    game = os.path.join(scratch, "baseq3")
    os.mkdir(game)
    for name in os.listdir(folder):
        source = os.path.join(folder, name)
        if os.path.isfile(source):
            os.link(source, os.path.join(game, name))
    return scratch, game


def own_pack_works(cli, game, env):
    """Whether this korvelin-cli has the own-pack command (a dry run)."""
    result = subprocess.run([cli, "own-pack", game, "--dry-run"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    return result.returncode in (0, 1)


def own_pack_stamp(game):
    """The own pack's inode and change time: a second run that writes nothing
    leaves both."""
    try:
        status = os.stat(os.path.join(game, OWN_PACK))
    except FileNotFoundError:
        return None
    return status.st_ino, status.st_ctime_ns


def goal_of(name):
    """The ratio's goal (None: shown, no goal) and what it is taken against."""
    if name.startswith("own-pack"):
        return 1.2, name.replace("own-pack", "doctor")
    if name == "doctor, own pack":
        return None, "doctor, second"
    scan = "scan, shots" if name.startswith("doctor") else "scan, scripts"
    if name in ("doctor, first", "filter, first"):
        return (0.4 if name.startswith("doctor") else 0.3), scan
    return 0.05, scan


def time_folder(args, folder, env, clear, goals):
    """Times every command over one folder; adds its goals to GOALS."""
    packs = len([n for n in os.listdir(folder) if n.endswith(".pk3")])
    scratch, game = game_folder(folder)
    try:
        own = os.path.join(game, OWN_PACK)
        alone = lambda: os.path.exists(own) and os.remove(own)
        afresh = lambda: (clear(), alone())
        pairs = [
            [("doctor, first", [args.cli, "doctor", game, "--json"], afresh),
             ("doctor, second", [args.cli, "doctor", game, "--json"], None)],
            [("filter, first", [args.cli, "filter", game, "--visible"], afresh),
             ("filter, second", [args.cli, "filter", game, "--visible"], None)],
        ]
        if own_pack_works(args.cli, game, env):
            # The doctor once more with the own pack there: what reading it
            # costs the doctor too (it is never taken from the cache).
            pairs.append([("own-pack, first", [args.cli, "own-pack", game], afresh),
                          ("own-pack, second", [args.cli, "own-pack", game], None),
                          ("doctor, own pack", [args.cli, "doctor", game, "--json"], None)])
        else:
            print("korvelin-cli own-pack is not there or failed on %s: skipped" % game)
        # The doctor's reference reads the level shots too; the filter's reads
        # the scripts alone, as the filter does.
        scans = [("scan, shots", ["/usr/bin/python3", REFERENCE, "--level-shots", game], alone),
                 ("scan, scripts", ["/usr/bin/python3", REFERENCE, game], alone)]
        commands = scans + [command for pair in pairs for command in pair]
        times = {name: [] for name, _, _ in commands}
        cpu = {name: [] for name, _, _ in commands}
        peak = {name: 0.0 for name, _, _ in commands}
        ratios = {name: [] for name, _, _ in commands[len(scans):]}
        for round_number in range(args.rounds + 1):
            # The runs of a pair keep their order (a second run follows its
            # first): the pairs change places and the reference goes from
            # first to last every other round.
            order = scans + [command for pair in pairs for command in pair]
            if round_number % 2:
                order = [command for pair in reversed(pairs) for command in pair] + scans[::-1]
            got = {}
            for name, argv, before in order:
                if before:
                    before()
                stamp = own_pack_stamp(game)
                got[name] = run(argv, env)
                if name == "own-pack, first" and own_pack_stamp(game) is None:
                    print("warning: the first own-pack run wrote no %s" % OWN_PACK)
                if name == "own-pack, second" and own_pack_stamp(game) != stamp:
                    print("warning: the second own-pack run wrote its pack again")
            if round_number == 0:
                continue  # warm-up
            keep_round(got, times, cpu, peak)
            for name in ratios:
                ratios[name].append(got[name][0] / got[goal_of(name)[1]][0])
        print("\n-- %s: %d packs, %d rounds after one warm-up" % (os.path.basename(folder), packs, args.rounds))
        print("%-16s %10s %10s %9s %22s %10s  %s" % ("command", "median", "cpu", "peak", "ratio (min-max)",
                                                  "cpu ratio", "against"))
        for name, _, _ in commands:
            line = "%-16s %8.0f ms %8.0f ms %6.1f MB" % (name, 1000 * statistics.median(times[name]),
                                                     1000 * statistics.median(cpu[name]), peak[name])
            if name in ratios:
                r = ratios[name]
                goal, against = goal_of(name)
                line += "   %.3f (%.3f-%.3f) %10.3f  %s" % (
                    statistics.median(r), min(r), max(r),
                    statistics.median(cpu[name]) / statistics.median(cpu[against]), against)
                if goal is not None:
                    goals.append((os.path.basename(folder), name, statistics.median(r), goal))
            print(line)
        if packs >= 5000:
            goals.append((os.path.basename(folder), "doctor peak MB",
                          max(peak["doctor, first"], peak["doctor, second"]), 64))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    cache = tempfile.mkdtemp(prefix="korvelin-bench-cache.")
    env = dict(os.environ, XDG_CACHE_HOME=cache)
    clear = lambda: shutil.rmtree(os.path.join(cache, "korvelin"), ignore_errors=True)
    goals = []
    try:
        for folder in args.folders:
            time_folder(args, folder, env, clear, goals)
    finally:
        shutil.rmtree(cache, ignore_errors=True)
    print("\n%-16s %-16s %8s %6s  %s" % ("folder", "goal", "value", "goal", "state"))
    for folder, name, value, goal in goals:
        print("%-16s %-16s %8.3f %6.2f  %s" % (folder, name, value, goal, "ok" if value <= goal else "OVER"))


if __name__ == "__main__":
    main()
