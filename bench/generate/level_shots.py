"""Level shots for the benchmark packs: baseline JPEG and uncompressed TGA
files that picture decoders really read.

The JPEG encoder is the smallest that stays valid: every 8x8 block is one flat
colour, so each block carries only its DC coefficient and an end-of-block code
(no DCT needed). Comment segments of random bytes bring the file to the size of
a real level shot, so archives and unpacking see realistic sizes.
"""

import struct

_QUANT = 16


def _colour(x, y, width, height, hue):
    """A smooth picture with a grid, different for each hue."""
    r = (x * 255 // max(1, width - 1) + hue * 37) % 256
    g = (y * 255 // max(1, height - 1) + hue * 91) % 256
    b = (128 + hue * 53 + ((x // 32 + y // 32) % 2) * 64) % 256
    return r, g, b


def _ycbcr(r, g, b):
    y = 0.299 * r + 0.587 * g + 0.114 * b
    cb = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b
    cr = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b
    return [max(0, min(255, round(v))) for v in (y, cb, cr)]


class _Bits:
    def __init__(self):
        self.out = bytearray()
        self._value = 0
        self._count = 0

    def put(self, code, length):
        for i in range(length - 1, -1, -1):
            self._value = (self._value << 1) | ((code >> i) & 1)
            self._count += 1
            if self._count == 8:
                self._emit(self._value)
                self._value = 0
                self._count = 0

    def _emit(self, byte):
        self.out.append(byte)
        if byte == 0xFF:
            self.out.append(0x00)  # byte stuffing

    def finish(self):
        while self._count:
            self.put(1, 1)  # pad with one-bits
        return bytes(self.out)


def _segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def jpeg(width, height, hue, rng, target_size=0):
    """A baseline JPEG, 4:4:4, flat 8x8 blocks; `width` and `height` are
    multiples of 8. Padded with comment segments to about `target_size`."""
    assert width % 8 == 0 and height % 8 == 0
    # DC table: categories 0-11, each a 4-bit code 0000-1011.
    dc_bits = bytes([0, 0, 0, 12] + [0] * 12)
    dc_values = bytes(range(12))
    # AC table: end-of-block only, the 1-bit code 0.
    ac_bits = bytes([1] + [0] * 15)
    ac_values = bytes([0x00])

    parts = [b"\xFF\xD8",
             _segment(0xE0, b"JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00"),
             _segment(0xDB, bytes([0x00]) + bytes([_QUANT] * 64)),
             _segment(0xC0, struct.pack(">BHHB", 8, height, width, 3)
                      + bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0])),
             _segment(0xC4, bytes([0x00]) + dc_bits + dc_values
                      + bytes([0x10]) + ac_bits + ac_values),
             _segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))]

    bits = _Bits()
    previous = [0, 0, 0]
    for block_y in range(height // 8):
        for block_x in range(width // 8):
            pixel = _ycbcr(*_colour(block_x * 8 + 4, block_y * 8 + 4, width, height, hue))
            for component in range(3):
                # A flat block's DC coefficient is 8 times its level-shifted value.
                dc = round(8 * (pixel[component] - 128) / _QUANT)
                diff = dc - previous[component]
                previous[component] = dc
                category = abs(diff).bit_length()
                bits.put(category, 4)
                if category:
                    bits.put(diff if diff >= 0 else diff + (1 << category) - 1, category)
                bits.put(0, 1)  # end of block
    scan = bits.finish()

    body_size = sum(len(p) for p in parts) + len(scan) + 2
    comments = []
    missing = target_size - body_size
    while missing > 4:
        length = min(missing - 4, 65_000)
        comments.append(_segment(0xFE, rng.randbytes(length)))
        missing -= length + 4
    return b"".join(parts[:2] + comments + parts[2:]) + scan + b"\xFF\xD9"


def tga(width, height, hue):
    """An uncompressed 24-bit TGA, rows from the bottom, as level shots are."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0)
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = _colour(x, y, width, height, hue)
            row += bytes((b, g, r))
        rows.append(bytes(row))
    return header + b"".join(rows)
