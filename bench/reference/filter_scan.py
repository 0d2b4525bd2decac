#!/usr/bin/env python3
"""The reference for `korvelin-cli filter FOLDER --visible`: one Python process
that opens every pack of FOLDER with zipfile and does the filter's work and
no more: it lists the pack's entries, reads its scripts (scripts/arenas.txt
and scripts/*.arena) and keeps the pack when it holds at least one map and a
block naming each map stands in one of its .arena entries (the game lists
a map only from those). Prints the kept packs in list order, each with a
tab and the long name of its first map, taken as the filter takes it: from
the first block naming the map in the game's order, the arenas file first.

With --level-shots (before or after FOLDER) it also reads every level
shot's bytes, which the filter never does: that is the reference for the
doctor at scale, which looks into the level shots.
"""

import os
import re
import sys
import zipfile

_MAP_LINE = re.compile(r'^map(?:[ "](.*))?$', re.IGNORECASE)


def without_comments(text):
    """The text with // and /* */ comments taken out, outside quotes."""
    out = []
    i = 0
    quoted = False
    while i < len(text):
        c = text[i]
        if quoted:
            out.append(c)
            if c == '"' or c in "\r\n":
                quoted = False
            i += 1
        elif c == '"':
            quoted = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            end = min((p for p in (text.find("\n", i), text.find("\r", i)) if p >= 0),
                      default=len(text))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = len(text) if end < 0 else end + 2
            out.append(" ")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def blocks(text):
    """The lines of each { } block, braces outside quotes."""
    found = []
    depth_start = None
    quoted = False
    for i, c in enumerate(text):
        if c == '"':
            quoted = not quoted
        elif c in "\r\n":
            quoted = False
        elif not quoted and c == "{" and depth_start is None:
            depth_start = i + 1
        elif not quoted and c == "}" and depth_start is not None:
            found.append(re.split(r"\r\n|\r|\n", text[depth_start:i]))
            depth_start = None
    return found


def map_name(lines):
    name = None
    for line in lines:
        match = _MAP_LINE.match(line.replace("\t", " ").strip(" "))
        if match:
            value = (match.group(1) or "").strip(" ")
            value = value[1:].split('"')[0] if value.startswith('"') else value.split(" ")[0]
            name = value.strip(" ")
    return name


def long_name(lines):
    name = ""
    for line in lines:
        line = line.replace("\t", " ").strip(" ")
        if line[:8].lower() == "longname":
            name = line[8:].strip(" ").replace('"', " ").strip(" ")
    return name


def plain_entry(name, folder, ending):
    """The file name of an entry that stands directly in `folder` with `ending`."""
    if name[:len(folder)].lower() != folder:
        return None
    rest = name[len(folder):]
    if "/" in rest or "\\" in rest or not rest.lower().endswith(ending):
        return None
    return rest


def first_blocks(text, named):
    """Adds each map's first block of `text` to `named` (lower-case map name:
    the block's lines), keeping blocks already there."""
    for lines in blocks(without_comments(text)):
        key = (map_name(lines) or "").lower()
        if key and key not in named:
            named[key] = lines


def visible_long_name(path, level_shots=False):
    """The long name of the pack's first map when the pack counts as visible;
    with `level_shots`, every level shot's bytes are read too (the least the
    doctor's look at them costs)."""
    try:
        with zipfile.ZipFile(path) as pack:
            maps = []
            arenas_file = None
            listed = {}  # map: its first block in a .arena entry
            for info in pack.infolist():
                name = info.filename
                if plain_entry(name, "maps/", ".bsp"):
                    maps.append(plain_entry(name, "maps/", ".bsp")[:-4])
                elif level_shots and (plain_entry(name, "levelshots/", ".jpg")
                                      or plain_entry(name, "levelshots/", ".tga")):
                    pack.read(info)
                elif name.lower() == "scripts/arenas.txt":
                    arenas_file = info  # of several, the game opens the last
                elif plain_entry(name, "scripts/", ".arena"):
                    first_blocks(pack.read(info).decode("latin-1"), listed)
            details = {}  # map: the block its details come from, the arenas file first
            if arenas_file is not None:
                first_blocks(pack.read(arenas_file).decode("latin-1"), details)
    except (OSError, zipfile.BadZipFile):
        return None
    if not maps or any(m.strip(" ").lower() not in listed for m in maps):
        return None
    first = min(maps, key=str.lower).strip(" ").lower()
    return long_name(details.get(first, listed[first]))


def main():
    level_shots = "--level-shots" in sys.argv[1:]
    folder = [a for a in sys.argv[1:] if a != "--level-shots"][0]
    names = sorted((n for n in os.listdir(folder)
                    if n.lower().endswith(".pk3") and n.upper() != "PAK0.PK3"
                    and not n.startswith(".") and os.path.isfile(os.path.join(folder, n))),
                   key=str.lower)
    out = []
    for name in names:
        found = visible_long_name(os.path.join(folder, name), level_shots)
        if found is not None:
            out.append("%s\t%s\n" % (name, found))
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
