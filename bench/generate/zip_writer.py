"""A small zip writer for the benchmark data.

Python's zipfile compresses every entry itself. The data sets hold about a
thousand maps, so this writer also takes entries whose deflate stream was
made in advance from pieces (see deflate_pieces), which keeps making the data
bound by the disk rather than by compression. Entries are written the way
common zip tools write them: local header, data, then the central directory;
no data descriptors, no zip64 (every pack stays far below 4 GiB).
"""

import struct
import zlib

STORED = 0
DEFLATED = 8

# One fixed modification time, so the same seed gives the same bytes:
# 2005-06-01 12:00:00 in MS-DOS form.
_DOS_TIME = (12 << 11) | (0 << 5) | 0
_DOS_DATE = ((2005 - 1980) << 9) | (6 << 5) | 1

_FILE_ATTRIBUTES = (0o100644 << 16)
_FOLDER_ATTRIBUTES = (0o040755 << 16) | 0x10


def raw_deflate(data, level=6, final=True):
    """A raw deflate stream of `data`. With final=False the stream ends on a
    byte boundary without its last block, so another stream can follow it."""
    compressor = zlib.compressobj(level, zlib.DEFLATED, -15)
    out = compressor.compress(data)
    out += compressor.flush(zlib.Z_FINISH if final else zlib.Z_FULL_FLUSH)
    return out


class DeflatedPiece:
    """Part of an entry: its bytes and their deflate stream, made once and
    reusable in many entries (non-final, so it may stand before others)."""

    def __init__(self, data, level=6):
        self.size = len(data)
        self.crc_input = data
        self.stream = raw_deflate(data, level, final=False)


class ZipWriter:
    def __init__(self, path):
        self._file = open(path, "wb")
        self._central = []
        self._offset = 0

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is None:
            self.close()
        else:
            self._file.close()

    @property
    def written(self):
        """Bytes written so far, before the central directory."""
        return self._offset

    def add_folder(self, name):
        if not name.endswith("/"):
            name += "/"
        self._write_entry(name, STORED, 0, 0, 0, [], _FOLDER_ATTRIBUTES)

    def add(self, name, data, method=DEFLATED, level=6):
        crc = zlib.crc32(data)
        payload = data if method == STORED else raw_deflate(data, level)
        self._write_entry(name, method, crc, len(payload), len(data), [payload],
                          _FILE_ATTRIBUTES)

    def add_pieces(self, name, pieces):
        """A deflated entry made of pieces: bytes objects (deflated here, the
        last one closing the stream) and DeflatedPiece objects (reused as they
        are). The last piece must be bytes."""
        if not pieces or not isinstance(pieces[-1], (bytes, bytearray)):
            raise ValueError("the last piece must be bytes, to close the stream")
        crc = 0
        size = 0
        streams = []
        for index, piece in enumerate(pieces):
            if isinstance(piece, DeflatedPiece):
                crc = zlib.crc32(piece.crc_input, crc)
                size += piece.size
                streams.append(piece.stream)
            else:
                crc = zlib.crc32(piece, crc)
                size += len(piece)
                streams.append(raw_deflate(piece, final=index == len(pieces) - 1))
        compressed = sum(len(s) for s in streams)
        self._write_entry(name, DEFLATED, crc, compressed, size, streams, _FILE_ATTRIBUTES)

    def _write_entry(self, name, method, crc, compressed, size, payloads, attributes):
        encoded = name.encode("latin-1")
        if compressed >= 1 << 32 or size >= 1 << 32 or self._offset >= 1 << 32:
            raise ValueError(f"{name}: too large for a zip without zip64")
        header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, _DOS_TIME, _DOS_DATE,
                             crc, compressed, size, len(encoded), 0)
        self._file.write(header)
        self._file.write(encoded)
        for payload in payloads:
            self._file.write(payload)
        self._central.append((encoded, method, crc, compressed, size, attributes, self._offset))
        self._offset += len(header) + len(encoded) + compressed

    def close(self):
        start = self._offset
        directory = bytearray()
        for encoded, method, crc, compressed, size, attributes, offset in self._central:
            directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, (3 << 8) | 20, 20, 0,
                                     method, _DOS_TIME, _DOS_DATE, crc, compressed, size,
                                     len(encoded), 0, 0, 0, 0, attributes, offset)
            directory += encoded
        if len(self._central) > 0xFFFF:
            raise ValueError("too many entries for a zip without zip64")
        directory += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(self._central),
                                 len(self._central), len(directory), start, 0)
        self._file.write(directory)
        self._file.close()
