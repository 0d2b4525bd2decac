#!/usr/bin/env python3
"""The doctor and the filter at the scale of a collector's folder: each of
`korvelin-cli doctor FOLDER --json` and `korvelin-cli filter FOLDER --visible`
run first with an empty cache and then a second time over the unchanged
folder, against one Debian /usr/bin/python3 process that opens every pack,
lists it and reads its scripts and level-shot bytes
(bench/reference/filter_scan.py --level-shots).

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


def run(argv, env):
    """Wall time, processor time and peak memory (MB) of one run."""
    started = time.monotonic()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - started
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        raise SystemExit("failed: %s" % " ".join(argv))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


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
    for folder in args.folders:
        packs = len([n for n in os.listdir(folder) if n.endswith(".pk3")])
        commands = [
            ("python scan", ["/usr/bin/python3", REFERENCE, "--level-shots", folder], None),
            ("doctor, first", [args.cli, "doctor", folder, "--json"], clear),
            ("doctor, second", [args.cli, "doctor", folder, "--json"], None),
            ("filter, first", [args.cli, "filter", folder, "--visible"], clear),
            ("filter, second", [args.cli, "filter", folder, "--visible"], None),
        ]
        times = {name: [] for name, _, _ in commands}
        cpu = {name: [] for name, _, _ in commands}
        peak = {name: 0.0 for name, _, _ in commands}
        ratios = {name: [] for name, _, _ in commands[1:]}
        for round_number in range(args.rounds + 1):
            # Each second run follows its first run: the order within a
            # round flips only between the reference and the pairs.
            order = [commands[0], commands[1], commands[2], commands[3], commands[4]]
            if round_number % 2:
                order = [commands[1], commands[2], commands[3], commands[4], commands[0]]
            got = {}
            for name, argv, before in order:
                if before:
                    before()
                got[name] = run(argv, env)
            if round_number == 0:
                continue  # warm-up
            for name in got:
                times[name].append(got[name][0])
                cpu[name].append(got[name][1])
                peak[name] = max(peak[name], got[name][2])
            for name in ratios:
                ratios[name].append(got[name][0] / got["python scan"][0])
        print("\n-- %s: %d packs, %d rounds after one warm-up" % (os.path.basename(folder), packs, args.rounds))
        print("%-16s %10s %10s %9s %22s" % ("command", "median", "cpu", "peak", "ratio (min-max)"))
        for name, _, _ in commands:
            line = "%-16s %8.0f ms %8.0f ms %6.1f MB" % (name, 1000 * statistics.median(times[name]),
                                                     1000 * statistics.median(cpu[name]), peak[name])
            if name in ratios:
                r = ratios[name]
                line += "   %.3f (%.3f-%.3f)" % (statistics.median(r), min(r), max(r))
                goal = 0.4 if name == "doctor, first" else 0.3 if name == "filter, first" else 0.05
                goals.append((os.path.basename(folder), name, statistics.median(r), goal))
            print(line)
        if packs >= 5000:
            goals.append((os.path.basename(folder), "doctor peak MB",
                          max(peak["doctor, first"], peak["doctor, second"]), 64))
    print("\n%-16s %-16s %8s %6s  %s" % ("folder", "goal", "value", "goal", "state"))
    for folder, name, value, goal in goals:
        print("%-16s %-16s %8.3f %6.2f  %s" % (folder, name, value, goal, "ok" if value <= goal else "OVER"))
    shutil.rmtree(cache, ignore_errors=True)


if __name__ == "__main__":
    main()
