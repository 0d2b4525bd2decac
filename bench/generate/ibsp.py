"""Synthetic Quake III maps: real IBSP files (version 46) with the 17-lump
header, the lumps laid out as map compilers write them (the entity lump near
the end of the file, only the light grid and visibility after it) and a
worldspawn entity whose "message" is the map's in-game name.

The geometry lumps are stand-in bytes shaped to deflate like real maps (to
about 40 %): float-like words plus repeated records. They are made once per
size as a reusable DeflatedPiece; only the header and the tail (entities,
light grid, visibility) are made for each map.
"""

import random
import struct

from zip_writer import DeflatedPiece

HEADER_SIZE = 4 + 4 + 17 * 8
VERSION = 46

ENTITIES = 0
LIGHTGRID = 15
VISIBILITY = 16
# Lumps 1-14 in file order and their share of the geometry bytes
# (shaders, planes, nodes, leafs, leaf surfaces, leaf brushes, models,
# brushes, brush sides, vertices, indexes, fogs, surfaces, lightmaps).
_GEOMETRY_SHARES = {1: 0.01, 2: 0.04, 3: 0.04, 4: 0.05, 5: 0.02, 6: 0.02, 7: 0.005,
                    8: 0.02, 9: 0.04, 10: 0.25, 11: 0.05, 12: 0.005, 13: 0.10, 14: 0.35}

_SECOND = bytes(i & 0x1F for i in range(256))
_THIRD = bytes((0x00, 0x00, 0x80, 0x3F, 0x40, 0xC0, 0x41, 0x42)[i % 8] for i in range(256))
_FOURTH = bytes((0x00, 0x00, 0x00, 0x43, 0x44, 0xC3, 0x42, 0x3F)[i % 8] for i in range(256))


def geometry_bytes(rng, size):
    """`size` bytes (a multiple of 4) that deflate to about 40 %."""
    size -= size % 4
    data = bytearray(rng.randbytes(size))
    data[1::4] = data[1::4].translate(_SECOND)
    data[2::4] = data[2::4].translate(_THIRD)
    data[3::4] = data[3::4].translate(_FOURTH)
    record = 128
    for at in range(8192, size - record, record):
        if rng.random() < 0.5:
            source = at - 4 * rng.randrange(1, 2000)
            data[at:at + record] = data[source:source + record]
    return bytes(data)


class GeometryPool:
    """Geometry bodies by size, each deflated once and shared by every map of
    that size."""

    def __init__(self, seed):
        self._seed = seed
        self._bodies = {}

    def body(self, size):
        size -= size % 4
        if size not in self._bodies:
            rng = random.Random(self._seed * 1_000_003 + size)
            self._bodies[size] = DeflatedPiece(geometry_bytes(rng, size))
        return self._bodies[size]


def _quoted(value):
    return value.replace('"', "'")


def entity_text(rng, message, target_size):
    """The entity lump's text: worldspawn first, then spawn points, lights and
    items until about `target_size` bytes; ends with the NUL compilers write."""
    parts = ['{\n"classname" "worldspawn"\n"message" "%s"\n"music" "music/sonic%d.wav"\n'
             '"_color" "1 0.95 0.9"\n"ambient" "5"\n}\n' % (_quoted(message), rng.randrange(1, 7))]
    kinds = ("info_player_deathmatch", "light", "light", "light", "weapon_rocketlauncher",
             "item_armor_combat", "item_health_large", "ammo_rockets", "target_speaker",
             "misc_model")
    size = len(parts[0])
    while size < target_size:
        kind = rng.choice(kinds)
        origin = "%d %d %d" % (rng.randrange(-4096, 4096), rng.randrange(-4096, 4096),
                               rng.randrange(-512, 1024))
        text = '{\n"classname" "%s"\n"origin" "%s"\n' % (kind, origin)
        if kind == "light":
            text += '"light" "%d"\n"_color" "1 0.8 0.6"\n' % rng.randrange(100, 600)
        elif kind == "info_player_deathmatch":
            text += '"angle" "%d"\n' % rng.randrange(0, 360)
        elif kind == "misc_model":
            text += '"model" "models/mapobjects/kvr/obj%02d.md3"\n' % rng.randrange(1, 40)
        text += "}\n"
        parts.append(text)
        size += len(text)
    return "".join(parts).encode("latin-1") + b"\0"


def _padded(data):
    return data + b"\0" * (-len(data) % 4)


def map_pieces(rng, pool, message, geometry_size, entity_size=30_000):
    """The pieces of one map entry for ZipWriter.add_pieces: the header, the
    shared geometry body, then the entities, light grid and visibility."""
    body = pool.body(geometry_size)
    entities = _padded(entity_text(rng, message, entity_size))
    entity_length = len(entities.rstrip(b"\0")) + 1  # the text and its NUL
    lightgrid = _padded(geometry_bytes(rng, rng.randrange(8_000, 40_000)))
    visibility = _padded(rng.randbytes(rng.randrange(2_000, 16_000)))

    lumps = [(0, 0)] * 17
    at = HEADER_SIZE
    remaining = body.size
    for number, share in _GEOMETRY_SHARES.items():
        length = int(body.size * share) & ~3 if number != 14 else remaining
        lumps[number] = (at, length)
        at += length
        remaining -= length
    lumps[ENTITIES] = (at, entity_length)
    at += len(entities)
    lumps[LIGHTGRID] = (at, len(lightgrid))
    at += len(lightgrid)
    lumps[VISIBILITY] = (at, len(visibility))

    header = b"IBSP" + struct.pack("<i", VERSION)
    header += b"".join(struct.pack("<ii", offset, length) for offset, length in lumps)
    assert len(header) == HEADER_SIZE
    return [header, body, entities + lightgrid + visibility]
