#!/usr/bin/env python3
"""Writes the particle sprites of the crowd's effects to assets/Images/FX/.

  Blob.png   a solid white disc with a one-pixel soft rim: chunks and splashes
             that read as solid drops at phone distance (the renderer's default
             soft dot fades out and looks like mist);
  Spark.png  a four-pointed white star with a bright core: flashes.

White, so each particle's colour tints it. Pure Python (zlib), no packages.

Usage: tools/make_fx_sprites.py [--assets DIR]
"""

import argparse
import math
import os
import struct
import zlib

SIZE = 64


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def image(alpha):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            u = (x + 0.5) / SIZE * 2.0 - 1.0
            v = (y + 0.5) / SIZE * 2.0 - 1.0
            a = max(0.0, min(1.0, alpha(u, v)))
            row += [255, 255, 255, int(round(a * 255))]
        rows.append(row)
    return rows


def blob(u, v):
    r = math.hypot(u, v)
    rim = 2.0 / SIZE * 2.0
    return (0.94 - r) / rim + 0.5


def spark(u, v):
    r = math.hypot(u, v)
    core = max(0.0, 1.0 - r / 0.35)
    arms = max(0.0, 1.0 - abs(u) / 0.08 - abs(v)) + max(0.0, 1.0 - abs(v) / 0.08 - abs(u))
    return core + arms * (1.0 - r)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    args = parser.parse_args()
    out = os.path.join(args.assets, "Images", "FX")
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "Blob.png"), image(blob))
    png(os.path.join(out, "Spark.png"), image(spark))


if __name__ == "__main__":
    main()
