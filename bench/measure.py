#!/usr/bin/env python3
"""Times korvelin-cli against the tools a player would otherwise use, on the
data made by generate/datasets.py, and prints each ratio against its goal.

Each pair is timed in alternating rounds: every round runs each command of the
pair once through hyperfine (its JSON export gives the time, with the shell's
own start-up subtracted), forwards in one round and backwards in the next, so
drift on a busy machine falls on both sides alike. The first round warms the
caches and is not counted. A command's figure is the median of its rounds; the
ratio is korvelin's median over the reference's, and its spread the lowest and
highest ratio within one round. Peak memory is the maximum resident set size
that GNU time reports for one more run.

Before timing, each korvelin-cli command runs once and its output is checked
against what the data holds, so a pair never compares unequal work unnoticed.
A command korvelin-cli does not have yet, or one that fails, is skipped with a
message; its reference is still timed.
"""

import sys

sys.dont_write_bytecode = True

import argparse
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import tempfile
import zipfile

BENCH = os.path.dirname(os.path.abspath(__file__))
MB = 1_000_000


def q(path):
    return shlex.quote(str(path))


def fresh_copy(pack, copy):
    """Every save starts from the same pack, with nothing left to write back
    from the run before."""
    return "cp %s %s && sync" % (q(pack), q(copy))


class Command:
    def __init__(self, label, line, prepare="true"):
        self.label = label
        self.line = line
        self.prepare = prepare
        self.times = []
        self.cpu = []  # user and system time of each round
        self.peak_kib = None

    @property
    def median(self):
        return statistics.median(self.times)

    @property
    def peak_mb(self):
        return self.peak_kib * 1024 / MB if self.peak_kib else None


class Goal:
    def __init__(self, text, limit, unit, value=None, state=None):
        self.text = text
        self.limit = limit
        self.unit = unit
        self.value = value
        self.state = state or ("skipped" if value is None
                               else "ok" if value <= limit else "OVER")


class Pair:
    """A korvelin-cli command (None when it cannot be timed), its references,
    the folder they run in, a check of korvelin's output, and its goals: each
    (text, limit, unit, figure) where figure(korvelin, references) gives the
    value."""

    def __init__(self, title, korvelin, references, cwd, check, goals):
        self.title = title
        self.korvelin = korvelin
        self.references = references
        self.cwd = cwd
        self.check = check
        self.goals = goals
        self.failure = None

    @property
    def commands(self):
        return ([self.korvelin] if self.korvelin else []) + self.references


class Runner:
    def __init__(self, cli, help_text, rounds, scratch):
        self.cli = cli
        self.help_text = help_text
        self.rounds = rounds
        self.scratch = scratch

    def has(self, words):
        return all(w in self.help_text for w in words)

    def hyperfine_round(self, commands, cwd):
        """One timed run of each command, in the order given: by label, its
        wall time and its processor time (user and system), in seconds."""
        export = os.path.join(self.scratch, "round.json")
        argv = ["hyperfine", "--style", "none", "--runs", "1", "--export-json", export]
        for c in commands:
            argv += ["--prepare", c.prepare]
        argv += [c.line for c in commands]
        done = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              text=True)
        if done.returncode != 0:
            raise RuntimeError(done.stderr.strip() or "hyperfine failed")
        with open(export) as f:
            results = json.load(f)["results"]
        return {c.label: (r["times"][0], r["user"] + r["system"])
                for c, r in zip(commands, results)}

    def peak_memory_kib(self, command, cwd):
        report = os.path.join(self.scratch, "time.txt")
        subprocess.run(command.prepare, shell=True, cwd=cwd, check=True)
        subprocess.run(["/usr/bin/time", "-v", "-o", report, "sh", "-c", command.line], cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(report) as f:
            for line in f:
                if "Maximum resident set size" in line:
                    return int(line.rsplit(":", 1)[1])
        return None

    def run(self, pair):
        print("\n== %s" % pair.title, flush=True)
        if pair.korvelin:
            problem = pair.check()
            if problem:
                print("  korvelin-cli failed, timing the reference only: %s" % problem)
                pair.korvelin = None
        commands = pair.commands
        try:
            for r in range(self.rounds + 1):
                order = commands if r % 2 == 0 else list(reversed(commands))
                times = self.hyperfine_round(order, pair.cwd)
                if r > 0:  # round 0 is the warm-up
                    for c in commands:
                        c.times.append(times[c.label][0])
                        c.cpu.append(times[c.label][1])
            for c in commands:
                c.peak_kib = self.peak_memory_kib(c, pair.cwd)
        except (RuntimeError, subprocess.CalledProcessError) as error:
            pair.failure = str(error).splitlines()[-1] if str(error) else "failed"
            print("  timing failed: %s" % pair.failure)
            return [Goal(text, limit, unit, state="failed") for text, limit, unit, _ in pair.goals]
        for c in commands:
            times = sorted(c.times)
            print("  %-36s median %8.1f ms   min %8.1f  max %8.1f  spread %5.1f %%   peak %6.1f MB"
                  % (c.label, c.median * 1e3, times[0] * 1e3, times[-1] * 1e3,
                     (times[-1] - times[0]) / c.median * 100, c.peak_mb), flush=True)
        if pair.korvelin:
            for reference in pair.references:
                ratios = [k / r for k, r in zip(pair.korvelin.times, reference.times)]
                print("  ratio to %-30s %5.2f   (within one round %.2f-%.2f;"
                      " processor time %.2f)"
                      % (reference.label, pair.korvelin.median / reference.median,
                         min(ratios), max(ratios),
                         statistics.median(pair.korvelin.cpu) / statistics.median(reference.cpu)))
        return [Goal(text, limit, unit,
                     figure(pair.korvelin, pair.references) if pair.korvelin else None)
                for text, limit, unit, figure in pair.goals]

    # --- checks: None when korvelin-cli did the work the pair expects --------

    def cli_output(self, args, cwd):
        done = subprocess.run([self.cli] + args, cwd=cwd, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
        if done.returncode != 0:
            lines = done.stderr.decode(errors="replace").strip().splitlines()
            return None, "exit %d: %s" % (done.returncode, lines[-1] if lines else "")
        return done.stdout, None


def warn(message):
    print("  WARNING: %s; the pair may not compare the same work" % message)


def save_edits(save):
    """A save that writes: every map's frag limit edited (a save without an
    edit writes nothing), so that it adds the blocks of the three maps, as
    the three scripts zip adds hold them."""
    return " ".join("--map %s --fraglimit 25" % m["name"] for m in save["maps"])


def check_save(runner, manifest, work):
    pack = manifest["save"]["pack"]
    trial = os.path.join(work, "check.pk3")
    subprocess.run(["cp", pack, trial], check=True)
    _, problem = runner.cli_output(["save", trial] + shlex.split(save_edits(manifest["save"])), work)
    if problem:
        return problem
    with zipfile.ZipFile(pack) as before, zipfile.ZipFile(trial) as after:
        old = {i.filename: i.CRC for i in before.infolist()}
        new = {i.filename: i.CRC for i in after.infolist()}
    # Korvelin may write the three blocks into one script of the pack's own
    # or one each; either way each map needs a block in an added script.
    added = sorted(n for n in new if n.lower() not in {o.lower() for o in old})
    with zipfile.ZipFile(trial) as after:
        text = b"".join(after.read(n) for n in added).decode("latin-1")
    named = {m.lower() for m in re.findall(r'\bmap\s+"?([^"\s]+)', text)}
    scripts = all(n.lower().startswith("scripts/") and n.lower().endswith(".arena") for n in added)
    if not added or not scripts or not {m["name"].lower() for m in manifest["save"]["maps"]} <= named:
        warn("the saved pack gained %s, not scripts with a block for each of the three maps"
             % (", ".join(added) or "nothing"))
    if any(new.get(name) != crc for name, crc in old.items()):
        warn("the saved pack lost or changed entries it should keep")
    os.remove(trial)
    return None


def check_version(runner, work):
    out, problem = runner.cli_output(["--version"], work)
    if problem:
        return problem
    if not out.startswith(b"korvelin-cli "):
        warn("--version printed %r" % out[:80])
    return None


def check_filter(runner, manifest, work, key="filter"):
    out, problem = runner.cli_output(["filter", manifest[key]["folder"], "--visible"], work)
    if problem:
        return problem
    lines = out.decode("utf-8", errors="replace").splitlines()
    expected = manifest[key]["visible"]
    if lines != expected:
        warn("filter --visible printed %d lines, %d of them as the data expects (of %d)"
             % (len(lines), len(set(lines) & set(expected)), len(expected)))
    return None


def check_doctor(runner, manifest, work, key="filter"):
    out, problem = runner.cli_output(["doctor", manifest[key]["folder"], "--json"], work)
    if problem:
        return problem
    try:
        packs = json.loads(out)["packs"]
    except (ValueError, KeyError, TypeError):
        return "its output is no JSON object with \"packs\""
    if packs != manifest[key]["packs"]:
        warn("doctor read %r packs, not the %d of the folder" % (packs, manifest[key]["packs"]))
    return None


def check_show(runner, manifest, work, bsp_names):
    args = ["show", manifest["show"]["pack"], "--json"] + (["--bsp-names"] if bsp_names else [])
    out, problem = runner.cli_output(args, work)
    if problem:
        return problem
    try:
        maps = json.loads(out)["maps"]
    except (ValueError, KeyError, TypeError):
        return "its output is no JSON object with \"maps\""
    expected = manifest["show"]["maps"]
    if [m.get("name") for m in maps] != [m["name"] for m in expected]:
        warn("show listed %d maps, not the 50 of the pack in order" % len(maps))
    elif [m.get("picture") for m in maps] != [m["picture"] for m in expected]:
        warn("show paired other level shots than the pack holds")
    elif bsp_names and [m.get("bsp_name") for m in maps] != [m["longname"] for m in expected]:
        warn("show --bsp-names read other in-map names than the maps hold")
    return None


def check_reference_filter(manifest, key="filter"):
    done = subprocess.run([sys.executable, os.path.join(BENCH, "reference", "filter_scan.py"),
                           manifest[key]["folder"]], stdout=subprocess.PIPE, text=True)
    if done.stdout.splitlines() != manifest[key]["visible"]:
        warn("the Python scan kept other packs than the data holds as visible")


def run_harness(harness, arguments, work):
    """The window timing harness's figures for `arguments`, or None (said why)."""
    if not harness or not os.access(harness, os.X_OK):
        print("  skipped: the window timing harness is not built (see bench/README.md)")
        return None
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([harness] + arguments, env=environment, cwd=work,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        lines = done.stderr.strip().splitlines()
        print("  skipped: %s" % (lines[-1] if lines else "the harness failed"))
        return None
    return json.loads(done.stdout)


def time_window(harness, show_pack, runs, work):
    print("\n== window: a click on %s in the archive list until map 0 is shown"
          % os.path.basename(show_pack), flush=True)
    goal = ("window shows map 0 within 100 ms", 100, " ms")
    measured = run_harness(harness, [os.path.dirname(show_pack), os.path.basename(show_pack),
                                     str(runs)], work)
    if measured is None:
        return Goal(*goal), None
    times = sorted(measured["times_ms"])
    median = statistics.median(times)
    print("  first (cold) %.1f ms; then median %.1f ms  min %.1f  max %.1f  (%d runs)"
          % (measured["first_ms"], median, times[0], times[-1], len(times)))
    return Goal(*goal, value=median), measured


def time_window_filter(harness, folder, runs, work, cli_filter):
    """The window's filter walk over `folder`, from choosing the visible
    archives until the list is shown, against `korvelin-cli filter` (its
    median in seconds, or None) on the same folder."""
    print("\n== window: the filter walk over %s, against korvelin-cli filter"
          % os.path.basename(folder), flush=True)
    goal = ("window filter walk <= 1.5 x cli filter", 1.5, "x")
    measured = run_harness(harness, ["--filter", folder, str(runs)], work)
    if measured is None:
        return Goal(*goal), None
    times = sorted(measured["times_ms"])
    median = statistics.median(times)
    print("  first (cold) %.1f ms; then median %.1f ms  min %.1f  max %.1f  (%d runs, %d kept)"
          % (measured["first_ms"], median, times[0], times[-1], len(times), measured["kept"]))
    if cli_filter is None:
        print("  korvelin-cli filter was not timed: no ratio")
        return Goal(*goal), measured
    ratio = median / (cli_filter * 1e3)
    print("  ratio to korvelin-cli filter (median %.1f ms) %.2f" % (cli_filter * 1e3, ratio))
    return Goal(*goal, value=ratio), measured


def time_window_open(harness, folder, runs, work):
    """The window's start on `folder` (made, started on it, shown and painted)
    against its start on an empty folder, the two in turn."""
    print("\n== window: its start on %s, against its start on an empty folder"
          % os.path.basename(folder), flush=True)
    goal = ("window opens %s <= 1.5 x empty" % os.path.basename(folder), 1.5, "x")
    measured = run_harness(harness, ["--open", folder, str(runs)], work)
    if measured is None:
        return Goal(*goal), None
    times = sorted(measured["times_ms"])
    empty = sorted(measured["empty_times_ms"])
    median, empty_median = statistics.median(times), statistics.median(empty)
    print("  %d archives listed: first (cold) %.1f ms; then median %.1f ms  min %.1f  max %.1f  (%d runs)"
          % (measured["listed"], measured["first_ms"], median, times[0], times[-1], len(times)))
    print("  empty folder: first (cold) %.1f ms; then median %.1f ms  min %.1f  max %.1f"
          % (measured["empty_first_ms"], empty_median, empty[0], empty[-1]))
    ratio = median / empty_median
    print("  ratio %.2f" % ratio)
    return Goal(*goal, value=ratio), measured


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", required=True, help="the folder datasets.py filled")
    parser.add_argument("--cli", default="", help="korvelin-cli; empty: time the references only")
    parser.add_argument("--window", default="", help="the window timing harness, when built")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--results", default="", help="also write the figures to this JSON file")
    args = parser.parse_args()
    if args.rounds < 5:
        print("note: fewer than five rounds; figures on record use at least five")

    with open(os.path.join(args.data, "manifest.json")) as f:
        manifest = json.load(f)
    help_text = ""
    if args.cli and os.access(args.cli, os.X_OK):
        help_text = subprocess.run([args.cli, "--help"], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True).stdout
    else:
        print("\nkorvelin-cli is not there (%s): timing the references only" % (args.cli or "none"))
    work = tempfile.mkdtemp(prefix="work-", dir=args.data)
    scratch = tempfile.mkdtemp(prefix="scratch-", dir=args.data)
    try:
        measure(args, manifest, help_text, work, scratch)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)


def measure(args, manifest, help_text, work, scratch):
    runner = Runner(args.cli, help_text, args.rounds, scratch)
    cli = q(args.cli)

    def korvelin(label, line, needs, prepare="true"):
        if runner.has(needs):
            return Command("korvelin-cli " + label, line, prepare)
        print("  korvelin-cli %s: skipped (korvelin-cli has no %s yet)" % (label, " ".join(needs)))
        return None

    def ratio_to(index):
        return lambda k, references: k.median / references[index].median

    def peak(k, references):
        return k.peak_mb

    pairs = []

    print("\n-- start-up: korvelin-cli --version and unzip -v print their versions")
    pairs.append(Pair(
        "start-up",
        korvelin("--version", "%s --version" % cli, ["--version"]),
        [Command("unzip -v", "unzip -v")],
        work,
        lambda: check_version(runner, work),
        [("start-up <= 2.0 x unzip -v", 2.0, "x", ratio_to(0))]))

    save = manifest["save"]
    pack, copy = save["pack"], os.path.join(work, "saved.pk3")
    print("\n-- save: %s, %.0f MB: 3 maps, 150 incompressible textures"
          % (os.path.basename(pack), os.path.getsize(pack) / MB))
    pairs.append(Pair(
        "save",
        korvelin("save", "%s save %s %s" % (cli, q(copy), save_edits(save)), ["korvelin-cli save "],
                 fresh_copy(pack, copy)),
        [Command("zip (adds the 3 scripts)",
                 "zip -q %s %s" % (q(copy), " ".join(q(s) for s in save["scripts"])),
                 fresh_copy(pack, copy)),
         Command("cat (copies the pack)", "cat %s > %s" % (q(pack), q(copy)),
                 "rm -f %s && sync" % q(copy))],
        os.path.dirname(pack),  # the scripts' entry names are relative to it
        lambda: check_save(runner, manifest, work),
        [("save <= 1.0 x zip", 1.0, "x", ratio_to(0)),
         ("save <= 1.5 x cat", 1.5, "x", ratio_to(1)),
         ("save peak memory <= 40 MB", 40, " MB", peak)]))

    for key in ("filter", "filter2000"):
        if key not in manifest:
            continue
        folder = manifest[key]["folder"]
        packs = manifest[key]["packs"]
        print("-- filter --visible: %d packs of 1-3 maps, %d of them visible"
              % (packs, len(manifest[key]["visible"])))
        check_reference_filter(manifest, key)
        scan = [Command("python3 zipfile scan", "%s %s %s" % (
            q(sys.executable), q(os.path.join(BENCH, "reference", "filter_scan.py")), q(folder)))]
        # The doctor reads every pack's scripts, bots and level-shot names
        # across the folder; the same one-process scan is its reference.
        for command, check, goal in (
                ("filter --visible", lambda key=key: check_filter(runner, manifest, work, key),
                 ("filter (%d packs) <= 0.3 x Python scan" % packs, 0.3)),
                ("doctor --json", lambda key=key: check_doctor(runner, manifest, work, key),
                 ("doctor (%d packs) <= 0.5 x Python scan" % packs, 0.5))):
            pairs.append(Pair(
                "%s, %d packs" % (command, packs),
                korvelin(command, "%s %s %s %s" % (cli, command.split()[0], q(folder), command.split()[1]),
                         ["korvelin-cli %s " % command.split()[0]]),
                scan, work, check, [(goal[0], goal[1], "x", ratio_to(0))]))

    show = manifest["show"]["pack"]
    unpacked = os.path.join(work, "unpacked")
    print("-- show: %s, %.0f MB: %d maps, JPG and TGA level shots, textures, sounds, models"
          % (os.path.basename(show), os.path.getsize(show) / MB, len(manifest["show"]["maps"])))
    pairs.append(Pair(
        "show --json",
        korvelin("show --json", "%s show %s --json" % (cli, q(show)), ["korvelin-cli show "]),
        [Command("unzip -o (level shots)",
                 "unzip -o -q %s 'levelshots/*' -d %s" % (q(show), q(unpacked)),
                 "rm -rf %s" % q(unpacked))],
        work,
        lambda: check_show(runner, manifest, work, bsp_names=False),
        [("show <= 0.5 x unzip -o of the shots", 0.5, "x", ratio_to(0))]))
    pairs.append(Pair(
        "show --json --bsp-names",
        korvelin("show --json --bsp-names", "%s show %s --json --bsp-names" % (cli, q(show)),
                 ["korvelin-cli show ", "--bsp-names"]),
        [Command("unzip -p (maps) > /dev/null", "unzip -p %s 'maps/*' > /dev/null" % q(show))],
        work,
        lambda: check_show(runner, manifest, work, bsp_names=True),
        [("show --bsp-names <= 1.0 x unzip -p", 1.0, "x", ratio_to(0)),
         ("show --bsp-names peak memory <= 40 MB", 40, " MB", peak)]))

    goals = []
    for pair in pairs:
        goals += runner.run(pair)
    window_goal, window_figures = time_window(args.window, show, max(args.rounds, 5), work)
    goals.append(window_goal)
    filter_pair = next(p for p in pairs
                       if p.title == "filter --visible, %d packs" % manifest["filter"]["packs"])
    filter_goal, filter_figures = time_window_filter(
        args.window, manifest["filter"]["folder"], max(args.rounds, 5), work,
        filter_pair.korvelin.median if filter_pair.korvelin and filter_pair.korvelin.times
        else None)
    goals.append(filter_goal)
    window_figures = {"click": window_figures, "filter_walk": filter_figures}
    # The folders of downloads.py, when the data holds them.
    downloads = os.path.join(args.data, "downloads5000")
    if os.path.isdir(downloads):
        open_goal, window_figures["open"] = time_window_open(args.window, downloads, max(args.rounds, 5), work)
        goals.append(open_goal)

    print("\n== goals")
    for g in goals:
        shown = "-" if g.value is None else ("%.2f%s" % (g.value, g.unit))
        print("  %-40s %10s   %s" % (g.text, shown, g.state))
    print("  %d of %d goals met, %d skipped, %d failed"
          % (sum(g.state == "ok" for g in goals), len(goals),
             sum(g.state == "skipped" for g in goals), sum(g.state == "failed" for g in goals)))

    if args.results:
        out = {"goals": [{"goal": g.text, "value": g.value, "state": g.state} for g in goals],
               "commands": {}, "window": window_figures}
        for pair in pairs:
            for c in pair.commands:
                out["commands"]["%s: %s" % (pair.title, c.label)] = {
                    "median_ms": c.median * 1e3 if c.times else None,
                    "times_ms": [t * 1e3 for t in c.times],
                    "cpu_ms": [t * 1e3 for t in c.cpu], "peak_mb": c.peak_mb}
        with open(args.results, "w") as f:
            json.dump(out, f, indent=1)
        print("figures written to %s" % args.results)


if __name__ == "__main__":
    main()
