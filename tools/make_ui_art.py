#!/usr/bin/env python3
"""Draws the game's UI art into assets/Images/ui/ as PNG files.

Everything is built from signed distance fields (rounded boxes, circles,
capsules, polygons) with analytic anti-aliasing, soft drop shadows and
gradients, in plain Python, so running it again gives the same bytes.

Panels, buttons, cards, pills and ribbons are drawn in greys so that a UI
image's colour tints them to the role colour (green buy, orange call to
action, red close, gold coins); their nine-slice borders go into a sidecar
<name>.sprite.json next to the PNG (read by the engine's sprite loader).
Icons are drawn in their own colours with a dark outline.

Usage: tools/make_ui_art.py [out_dir] [--only=NAME,NAME] [--sheet=contact.png]
"""

import math
import os
import random
import struct
import sys
import zlib

# --- raster core ------------------------------------------------------------


class Img:
    """Straight-alpha RGBA floats, rows top to bottom."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        n = w * h
        self.r = [0.0] * n
        self.g = [0.0] * n
        self.b = [0.0] * n
        self.a = [0.0] * n

    def over(self, i, r, g, b, a):
        if a <= 0.0:
            return
        da = self.a[i]
        k = da * (1.0 - a)
        oa = a + k
        if oa <= 1e-9:
            return
        self.r[i] = (r * a + self.r[i] * k) / oa
        self.g[i] = (g * a + self.g[i] * k) / oa
        self.b[i] = (b * a + self.b[i] * k) / oa
        self.a[i] = oa

    def png(self):
        raw = bytearray()
        w = self.w
        for y in range(self.h):
            raw.append(0)
            row = y * w
            for x in range(w):
                i = row + x
                for v in (self.r[i], self.g[i], self.b[i], self.a[i]):
                    raw.append(max(0, min(255, int(v * 255.0 + 0.5))))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        head = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


def lerpc(c0, c1, t):
    return tuple(c0[k] + (c1[k] - c0[k]) * t for k in range(4))


def fill(img, sdf, paint, box=None, soft=0.0, alpha=1.0):
    """Paints where sdf < 0 (pixels). `paint` is a colour or f(x, y) -> colour.
    With `soft` the edge fades over +-soft pixels (a blurred shadow)."""
    x0, y0, x1, y1 = box if box else (0, 0, img.w, img.h)
    x0, y0 = max(0, int(x0)), max(0, int(y0))
    x1, y1 = min(img.w, int(math.ceil(x1))), min(img.h, int(math.ceil(y1)))
    flat = not callable(paint)
    for y in range(y0, y1):
        py = y + 0.5
        row = y * img.w
        for x in range(x0, x1):
            px = x + 0.5
            d = sdf(px, py)
            if soft > 0.0:
                if d >= soft:
                    continue
                cov = 1.0 - smoothstep(-soft, soft, d)
            else:
                if d >= 0.5:
                    continue
                cov = 0.5 - d if d > -0.5 else 1.0
            c = paint if flat else paint(px, py)
            img.over(row + x, c[0], c[1], c[2], c[3] * cov * alpha)


# --- distance functions (pixels, y down) ------------------------------------


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rbox(cx, cy, hw, hh, r):
    r = min(r, hw, hh)

    def f(x, y):
        qx = abs(x - cx) - (hw - r)
        qy = abs(y - cy) - (hh - r)
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r

    return f


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * m


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def f(x, y):
        t = clamp01(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r

    return f


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = float("inf")
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey or 1e-9))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (yi > y) != (yj > y) and x < xi + (y - yi) * ex / (ey or 1e-9):
                inside = not inside
            j = i
        return -d if inside else d

    return f


def star_points(cx, cy, ro, ri, n=5, rot=-90.0):
    pts = []
    for k in range(n * 2):
        r = ro if k % 2 == 0 else ri
        a = math.radians(rot + k * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def sub(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def inter(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def grow(f, k):
    return lambda x, y: f(x, y) - k


def shift(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def rotate(f, cx, cy, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)

    def g(x, y):
        x, y = x - cx, y - cy
        return f(cx + x * c + y * s, cy - x * s + y * c)

    return g


def ring(f, width):
    return lambda x, y: abs(f(x, y)) - width * 0.5


def below(yline):
    """Inside below the line (larger y: lower on the picture)."""
    return lambda x, y: yline - y


def above(yline):
    """Inside above the line."""
    return lambda x, y: y - yline


# --- paints -----------------------------------------------------------------


def vgrad(y0, c0, y1, c1):
    return lambda x, y: lerpc(c0, c1, clamp01((y - y0) / (y1 - y0)))


def radial(cx, cy, r, c0, c1):
    return lambda x, y: lerpc(c0, c1, clamp01(math.hypot(x - cx, y - cy) / r))


WHITE = (1.0, 1.0, 1.0, 1.0)
BLACK = (0.0, 0.0, 0.0, 1.0)
INK = hexc("#1e2340")


def shadow(img, f, dy, blur, a=0.32):
    fill(img, shift(f, 0, dy), (0.0, 0.0, 0.0, a), soft=blur)


def icon_base(img, f, outline, ink=INK, drop=True):
    """Drop shadow and dark outline under a shape whose parts are filled next."""
    g = grow(f, outline)
    if drop:
        shadow(img, g, img.h * 0.03, img.h * 0.03, 0.28)
    fill(img, g, ink)


def shine(img, f, inset, cut_y, a=0.35):
    fill(img, inter(grow(f, -inset), above(cut_y)), (1.0, 1.0, 1.0, a))


# --- panels and buttons (grey, tinted by the UI image colour) ---------------


def window():
    img = Img(200, 200)
    body = rbox(100, 96, 76, 76, 40)
    shadow(img, body, 10, 14, 0.38)
    fill(img, body, vgrad(20, hexc("#ffffff"), 172, hexc("#e4e9f1")))
    fill(img, ring(grow(body, -5), 3), (1.0, 1.0, 1.0, 0.9))
    return img, (72, 76, 72, 72)


def button():
    img = Img(200, 150)
    lip = rbox(100, 80, 84, 56, 36)
    face = rbox(100, 70, 84, 56, 36)
    shadow(img, lip, 8, 10, 0.34)
    fill(img, lip, hexc("#8a8a8a"))
    fill(img, face, vgrad(14, hexc("#ffffff"), 126, hexc("#cfcfcf")))
    fill(img, inter(rbox(100, 46, 72, 26, 26), above(66)), (1.0, 1.0, 1.0, 0.45))
    return img, (60, 60, 60, 52)


def card():
    img = Img(240, 300)
    lip = rbox(120, 156, 102, 134, 34)
    face = rbox(120, 146, 102, 134, 34)
    shadow(img, lip, 9, 12, 0.36)
    fill(img, lip, hexc("#7c7c7c"))
    fill(img, face, vgrad(12, hexc("#ffffff"), 280, hexc("#d8d8d8")))
    fill(img, ring(grow(face, -6), 3), (1.0, 1.0, 1.0, 0.85))
    return img, (64, 70, 64, 64)


def round_button():
    img = Img(160, 160)
    lip = circle(80, 84, 64)
    face = circle(80, 76, 64)
    shadow(img, lip, 7, 9, 0.34)
    fill(img, lip, hexc("#878787"))
    fill(img, face, vgrad(12, hexc("#ffffff"), 140, hexc("#cdcdcd")))
    fill(img, inter(ellipse(80, 50, 44, 26), above(66)), (1.0, 1.0, 1.0, 0.45))
    return img, None


def pill():
    img = Img(120, 64)
    fill(img, rbox(60, 32, 58, 30, 30), WHITE)
    return img, (32, 32, 32, 32)


def pill_outline():
    img = Img(120, 64)
    f = rbox(60, 32, 58, 30, 30)
    fill(img, sub(f, grow(f, -6)), WHITE)
    return img, (32, 32, 32, 32)


def bar_back():
    img = Img(120, 64)
    f = rbox(60, 32, 56, 28, 28)
    fill(img, grow(f, 4), hexc("#ffffff"))
    fill(img, f, hexc("#2a2f4a"))
    return img, (32, 32, 32, 32)


def bar_fill():
    img = Img(640, 40)
    f = rbox(320, 20, 318, 18, 18)
    fill(img, f, vgrad(2, hexc("#ffffff"), 38, hexc("#c8c8c8")))
    fill(img, inter(rbox(320, 13, 304, 6, 6), above(20)), (1.0, 1.0, 1.0, 0.6))
    return img, None


def ribbon():
    img = Img(480, 150)
    # tails behind the band, folded under it
    tail_l = polygon([(12, 52), (104, 52), (104, 128), (12, 128), (44, 90)])
    tail_r = polygon([(468, 52), (376, 52), (376, 128), (468, 128), (436, 90)])
    band = rbox(240, 72, 176, 50, 10)
    for f in (tail_l, tail_r, band):
        shadow(img, f, 7, 8, 0.3)
    fill(img, tail_l, vgrad(52, hexc("#b9b9b9"), 128, hexc("#8f8f8f")))
    fill(img, tail_r, vgrad(52, hexc("#b9b9b9"), 128, hexc("#8f8f8f")))
    fill(img, polygon([(64, 112), (104, 112), (104, 132)]), hexc("#5e5e5e"))
    fill(img, polygon([(416, 112), (376, 112), (376, 132)]), hexc("#5e5e5e"))
    fill(img, band, vgrad(22, hexc("#ffffff"), 122, hexc("#d0d0d0")))
    fill(img, inter(rbox(240, 52, 164, 22, 8), above(70)), (1.0, 1.0, 1.0, 0.4))
    fill(img, ring(grow(band, -8), 3), (1.0, 1.0, 1.0, 0.7))
    return img, (150, 0, 150, 0)


def glow():
    img = Img(128, 128)
    fill(img, circle(64, 64, 64),
         lambda x, y: (1.0, 1.0, 1.0, (1.0 - clamp01(math.hypot(x - 64, y - 64) / 64)) ** 2))
    return img, None


def soft_circle():
    img = Img(64, 64)
    fill(img, circle(32, 32, 30), WHITE)
    return img, None


def sparkle():
    img = Img(128, 128)
    fill(img, circle(64, 64, 40),
         lambda x, y: (1.0, 1.0, 1.0, 0.5 * (1.0 - clamp01(math.hypot(x - 64, y - 64) / 40)) ** 2))
    arm = union(polygon([(64, 2), (74, 64), (64, 126), (54, 64)]),
                polygon([(2, 64), (64, 54), (126, 64), (64, 74)]))
    fill(img, arm, WHITE)
    return img, None


def burst():
    """Sun rays behind a reward (rotated by code)."""
    img = Img(256, 256)
    rays = []
    for k in range(12):
        a0 = math.radians(k * 30.0 - 6.0)
        a1 = math.radians(k * 30.0 + 6.0)
        rays.append(polygon([(128, 128), (128 + 130 * math.cos(a0), 128 + 130 * math.sin(a0)),
                             (128 + 130 * math.cos(a1), 128 + 130 * math.sin(a1))]))
    f = union(*rays)
    fill(img, f, lambda x, y: (1.0, 1.0, 1.0,
                               0.9 * (1.0 - clamp01(math.hypot(x - 128, y - 128) / 128)) ** 1.3))
    return img, None


# --- icons (own colours) ----------------------------------------------------

GOLD_HI, GOLD, GOLD_LO, GOLD_INK = hexc("#fff07a"), hexc("#ffc21a"), hexc("#f08c00"), hexc("#7a3d00")


def coin():
    img = Img(256, 256)
    disc = circle(128, 124, 104)
    icon_base(img, disc, 10, GOLD_INK)
    fill(img, disc, vgrad(20, GOLD_HI, 228, GOLD_LO))
    fill(img, ring(circle(128, 124, 80), 10), hexc("#e08a00", 0.8))
    fill(img, circle(128, 124, 74), vgrad(50, hexc("#ffd84a"), 198, hexc("#f7a800")))
    st = polygon(star_points(128, 128, 50, 22))
    fill(img, shift(st, 0, 5), hexc("#c86f00", 0.8))
    fill(img, st, vgrad(78, hexc("#fffbd0"), 178, hexc("#ffd64a")))
    fill(img, inter(ellipse(96, 74, 44, 24), above(96)), (1.0, 1.0, 1.0, 0.55))
    return img, None


def key_shape():
    bow = sub(circle(-58, 0, 44), circle(-58, 0, 19))
    shaft = rbox(22, 0, 66, 13, 6)
    t1 = rbox(52, 22, 8, 18, 3)
    t2 = rbox(78, 18, 8, 14, 3)
    f = union(bow, shaft, t1, t2)
    return rotate(shift(f, 128, 128), 128, 128, 40)


def key_full():
    img = Img(256, 256)
    f = key_shape()
    icon_base(img, f, 10, GOLD_INK)
    fill(img, f, vgrad(40, GOLD_HI, 220, GOLD_LO))
    shine(img, f, 8, 120, 0.35)
    return img, None


def key_empty():
    img = Img(256, 256)
    f = key_shape()
    fill(img, grow(f, 8), hexc("#ffffff", 0.55))
    fill(img, f, hexc("#1c2342", 0.55))
    return img, None


def video():
    img = Img(256, 256)
    body = rbox(116, 132, 84, 62, 24)
    lens = polygon([(196, 104), (238, 80), (238, 184), (196, 160)])
    f = union(body, grow(lens, 6))
    icon_base(img, f, 10)
    fill(img, body, vgrad(70, hexc("#ffffff"), 194, hexc("#dfe3f2")))
    fill(img, grow(lens, 6), vgrad(80, hexc("#ffffff"), 184, hexc("#c9cfe6")))
    tri = grow(polygon([(96, 98), (96, 166), (150, 132)]), 6)
    fill(img, tri, vgrad(92, hexc("#ff6b5a"), 170, hexc("#e0262b")))
    return img, None


def lock():
    img = Img(256, 256)
    shackle = inter(ring(rbox(128, 108, 52, 66, 52), 22), above(150))
    body = rbox(128, 170, 84, 62, 22)
    f = union(shackle, body)
    icon_base(img, f, 10)
    fill(img, shackle, vgrad(40, hexc("#f2f5fa"), 150, hexc("#8f9bb0")))
    fill(img, body, vgrad(108, GOLD_HI, 232, GOLD_LO))
    hole = union(circle(128, 160, 16), polygon([(120, 164), (136, 164), (142, 200), (114, 200)]))
    fill(img, hole, hexc("#5a2c00"))
    shine(img, body, 10, 150, 0.35)
    return img, None


def gear():
    img = Img(256, 256)
    teeth = [rotate(rbox(128, 40, 20, 26, 6), 128, 128, k * 45.0) for k in range(8)]
    f = sub(union(circle(128, 128, 76), *teeth), circle(128, 128, 30))
    icon_base(img, f, 10)
    fill(img, f, vgrad(20, hexc("#ffffff"), 236, hexc("#c9d2e3")))
    fill(img, ring(circle(128, 128, 52), 6), hexc("#9aa6bf", 0.7))
    return img, None


def shirt():
    img = Img(256, 256)
    pts = [(98, 50), (112, 64), (128, 70), (144, 64), (158, 50), (204, 72), (234, 122),
           (198, 142), (184, 120), (184, 214), (72, 214), (72, 120), (58, 142), (22, 122),
           (52, 72)]
    f = grow(polygon(pts), 6)
    icon_base(img, f, 10)
    fill(img, f, vgrad(44, hexc("#6fb0ff"), 220, hexc("#2c6fe6")))
    fill(img, ring(polygon([(104, 52), (128, 72), (152, 52)]), 8), hexc("#ffffff"))
    fill(img, rbox(128, 150, 10, 56, 4), hexc("#ffffff", 0.25))
    shine(img, f, 10, 110, 0.25)
    return img, None


def sword():
    img = Img(256, 256)
    c = (128, 118)

    def at(f):
        return rotate(shift(f, c[0], c[1]), c[0], c[1], -45.0)

    blade = at(polygon([(-17, 50), (17, 50), (17, -78), (0, -108), (-17, -78)]))
    guard = at(rbox(0, 58, 54, 11, 8))
    grip = at(rbox(0, 90, 11, 26, 5))
    pommel = at(circle(0, 124, 15))
    f = union(blade, guard, grip, pommel)
    icon_base(img, f, 9)
    # the blade's two faces, split along its ridge
    a = math.radians(45.0)
    ridge = lambda x, y: (x - c[0]) * math.cos(a) + (y - c[1]) * math.sin(a)  # noqa: E731
    fill(img, blade, lambda x, y: hexc("#ffffff") if ridge(x, y) < 0 else hexc("#b9c4d6"))
    fill(img, guard, vgrad(150, GOLD_HI, 200, GOLD_LO))
    fill(img, grip, hexc("#8a4f24"))
    fill(img, pommel, vgrad(180, GOLD_HI, 230, GOLD_LO))
    return img, None


def shield():
    img = Img(256, 256)
    pts = [(44, 50), (128, 34), (212, 50), (212, 120), (200, 160), (172, 196), (128, 226),
           (84, 196), (56, 160), (44, 120)]
    f = grow(polygon(pts), 6)
    icon_base(img, f, 9)
    fill(img, f, vgrad(30, hexc("#f4f7fb"), 230, hexc("#9aa8bf")))
    inner = grow(f, -16)
    fill(img, inner, vgrad(50, hexc("#5a9bff"), 214, hexc("#1f4fcf")))
    st = polygon(star_points(128, 124, 46, 20))
    fill(img, shift(st, 0, 4), hexc("#10307f", 0.6))
    fill(img, st, vgrad(80, GOLD_HI, 170, GOLD))
    shine(img, inner, 8, 104, 0.25)
    return img, None


def coin_stack():
    img = Img(256, 256)
    slabs = [rbox(112 + dx, y, 70, 20, 18) for dx, y in ((-4, 196), (6, 158), (-2, 120))]
    front = circle(176, 108, 54)
    arrow = union(polygon([(196, 20), (236, 62), (212, 62), (212, 92), (180, 92), (180, 62),
                           (156, 62)]))
    f = union(*slabs, front)
    icon_base(img, union(f, grow(arrow, 2)), 9, GOLD_INK)
    for s in slabs:
        fill(img, s, vgrad(90, GOLD_HI, 220, GOLD_LO))
        fill(img, ring(grow(s, -7), 3), hexc("#d98200", 0.7))
    fill(img, front, vgrad(54, GOLD_HI, 162, GOLD_LO))
    fill(img, circle(176, 108, 36), vgrad(72, hexc("#ffd84a"), 144, hexc("#f7a800")))
    st = polygon(star_points(176, 110, 24, 11))
    fill(img, st, hexc("#fff6c0"))
    fill(img, grow(arrow, 2), hexc("#1e2340"))
    fill(img, arrow, vgrad(20, hexc("#8dff7a"), 92, hexc("#1fb93a")))
    return img, None


def hand():
    img = Img(256, 256)
    parts = [
        rbox(134, 168, 54, 50, 28),  # palm
        capsule(108, 150, 106, 42, 19),  # index finger
        capsule(142, 140, 146, 122, 18),  # folded fingers
        capsule(170, 146, 174, 130, 16),
        capsule(84, 178, 58, 140, 17),  # thumb
        rbox(136, 226, 50, 16, 6),  # cuff
    ]
    f = rotate(union(*parts), 128, 150, -12.0)
    icon_base(img, f, 9)
    fill(img, f, vgrad(30, hexc("#ffffff"), 240, hexc("#dce3ef")))
    cuff = rotate(rbox(136, 226, 50, 16, 6), 128, 150, -12.0)
    fill(img, cuff, hexc("#ffb340"))
    for a, b in (((130, 130), (132, 150)), ((158, 136), (160, 152))):
        fill(img, rotate(capsule(a[0], a[1], b[0], b[1], 2.5), 128, 150, -12.0), INK)
    return img, None


def gift():
    img = Img(256, 256)
    box = rbox(128, 172, 84, 58, 10)
    lid = rbox(128, 110, 96, 22, 8)
    loops = union(rotate(ellipse(96, 76, 32, 18), 96, 76, 25),
                  rotate(ellipse(160, 76, 32, 18), 160, 76, -25))
    f = union(box, lid, loops)
    icon_base(img, f, 9)
    fill(img, box, vgrad(120, hexc("#ff5a5a"), 230, hexc("#c81f2c")))
    fill(img, lid, vgrad(88, hexc("#ff7a6e"), 132, hexc("#e0343c")))
    fill(img, loops, hexc("#ffffff"))
    fill(img, union(rotate(ellipse(96, 76, 18, 8), 96, 76, 25),
                    rotate(ellipse(160, 76, 18, 8), 160, 76, -25)), hexc("#e8e8f2"))
    fill(img, rbox(128, 170, 15, 60, 2), hexc("#ffffff"))
    fill(img, rbox(128, 110, 16, 22, 2), hexc("#ffffff"))
    fill(img, circle(128, 86, 15), hexc("#ffffff"))
    shine(img, lid, 5, 104, 0.35)
    return img, None


def chest():
    img = Img(256, 256)
    body = rbox(128, 168, 98, 58, 12)
    lid = inter(rbox(128, 104, 98, 44, 40), above(122))
    f = union(body, lid)
    icon_base(img, f, 9, hexc("#3a1d08"))
    fill(img, body, vgrad(118, hexc("#c27a3a"), 230, hexc("#8a4a1c")))
    fill(img, lid, vgrad(58, hexc("#d9904a"), 122, hexc("#a25a24")))
    for x in (64, 192):
        fill(img, rbox(x, 150, 12, 82, 3), vgrad(70, GOLD_HI, 230, GOLD_LO))
    fill(img, rbox(128, 120, 98, 6, 2), hexc("#5a2c0c"))
    fill(img, rbox(128, 138, 20, 26, 5), vgrad(112, GOLD_HI, 164, GOLD_LO))
    fill(img, circle(128, 134, 6), hexc("#3a1d08"))
    shine(img, lid, 6, 86, 0.3)
    return img, None


def star_full():
    img = Img(256, 256)
    f = grow(polygon(star_points(128, 136, 112, 50)), 6)
    icon_base(img, f, 9, GOLD_INK)
    fill(img, f, vgrad(20, GOLD_HI, 236, GOLD_LO))
    shine(img, f, 10, 118, 0.35)
    return img, None


def star_empty():
    img = Img(256, 256)
    f = grow(polygon(star_points(128, 136, 112, 50)), 6)
    fill(img, grow(f, 9), hexc("#5d6684"))
    fill(img, f, hexc("#c3c9d8"))
    return img, None


def speaker():
    img = Img(256, 256)
    cone = grow(polygon([(40, 100), (84, 100), (136, 56), (136, 200), (84, 156), (40, 156)]), 6)
    waves = union(ring(circle(140, 128, 48), 16), ring(circle(140, 128, 86), 16))
    waves = inter(waves, lambda x, y: abs(y - 128) - (x - 140) * 1.2)
    f = union(cone, waves)
    icon_base(img, f, 9)
    fill(img, f, vgrad(40, hexc("#ffffff"), 220, hexc("#cfd7e8")))
    return img, None


def vibration():
    img = Img(256, 256)
    phone = rbox(128, 128, 46, 84, 16)
    zig_l = union(capsule(40, 80, 24, 104, 7), capsule(24, 104, 40, 128, 7),
                  capsule(40, 128, 24, 152, 7), capsule(24, 152, 40, 176, 7))
    zig_r = shift(rotate(zig_l, 32, 128, 180.0), 184, 0)
    f = union(phone, zig_l, zig_r)
    icon_base(img, f, 9)
    fill(img, f, vgrad(40, hexc("#ffffff"), 220, hexc("#cfd7e8")))
    fill(img, rbox(128, 120, 32, 60, 6), hexc("#4b6cff"))
    fill(img, circle(128, 196, 7), INK)
    return img, None


def close_x():
    img = Img(128, 128)
    f = union(capsule(36, 36, 92, 92, 15), capsule(92, 36, 36, 92, 15))
    fill(img, grow(f, 6), hexc("#7a0f14"))
    fill(img, f, WHITE)
    return img, None


def check():
    img = Img(128, 128)
    f = union(capsule(28, 66, 52, 92, 13), capsule(52, 92, 102, 34, 13))
    fill(img, grow(f, 6), hexc("#0f5a1a"))
    fill(img, f, WHITE)
    return img, None


def badge():
    img = Img(96, 96)
    f = circle(48, 46, 38)
    shadow(img, f, 4, 5, 0.3)
    fill(img, grow(f, 6), WHITE)
    fill(img, f, vgrad(8, hexc("#ff6a5a"), 86, hexc("#d91e2a")))
    fill(img, capsule(48, 26, 48, 52, 7), WHITE)
    fill(img, circle(48, 67, 7), WHITE)
    return img, None


def arrow_swipe():
    """The tutorial's track: a soft bar with an arrow head at each end."""
    img = Img(512, 96)
    body = union(rbox(256, 48, 196, 10, 10),
                 polygon([(12, 48), (74, 12), (74, 84)]),
                 polygon([(500, 48), (438, 12), (438, 84)]))
    fill(img, grow(body, 5), hexc("#1e2340", 0.35))
    fill(img, body, (1.0, 1.0, 1.0, 0.95))
    return img, None


def arrow():
    """A chevron pointing right (turned by the UI for left)."""
    img = Img(128, 128)
    f = union(capsule(46, 26, 86, 64, 15), capsule(86, 64, 46, 102, 15))
    fill(img, grow(f, 7), INK)
    fill(img, f, vgrad(14, hexc("#ffffff"), 114, hexc("#d4dbea")))
    return img, None


def trophy():
    img = Img(256, 256)
    cup = union(inter(circle(128, 70, 84), below(70)), rbox(128, 62, 84, 10, 2))
    handles = union(ring(circle(50, 100, 28), 14), ring(circle(206, 100, 28), 14))
    stem = rbox(128, 176, 14, 26, 4)
    base = rbox(128, 214, 56, 16, 6)
    f = union(cup, handles, stem, base)
    icon_base(img, f, 9, GOLD_INK)
    fill(img, f, vgrad(40, GOLD_HI, 236, GOLD_LO))
    st = polygon(star_points(128, 104, 30, 13))
    fill(img, st, hexc("#fff7c8"))
    shine(img, cup, 10, 100, 0.35)
    return img, None


# --- backdrop ---------------------------------------------------------------


def landscape():
    """Sky, clouds and three ranges of hills over a white mist at the bottom.
    White stands for the fog colour: the themes tint the sprite, and the fog
    takes the same colour, so the hills melt into the fogged ground."""
    w, h = 1024, 640
    img = Img(w, h)
    rng = random.Random(20261224)
    sky_top, sky_mid = hexc("#3f8fe6"), hexc("#a9d4ff")
    for y in range(h):
        t = y / h
        if t < 0.5:
            c = lerpc(sky_top, sky_mid, t / 0.5)
        else:
            c = lerpc(sky_mid, WHITE, clamp01((t - 0.5) / 0.16))
        row = y * w
        for x in range(w):
            img.r[row + x], img.g[row + x], img.b[row + x], img.a[row + x] = c
    # clouds: clusters of soft ellipses
    for cx, cy, s in ((150, 120, 1.0), (430, 70, 0.8), (720, 140, 1.15), (930, 60, 0.7),
                      (300, 250, 0.6), (610, 230, 0.55)):
        parts = []
        for k in range(6):
            parts.append(ellipse(cx + (k - 2.5) * 34 * s + rng.uniform(-8, 8) * s,
                                 cy + rng.uniform(-10, 6) * s,
                                 rng.uniform(40, 58) * s, rng.uniform(22, 32) * s))
        f = union(*parts)
        box = (cx - 160 * s, cy - 70 * s, cx + 160 * s, cy + 60 * s)
        fill(img, shift(f, 0, 8 * s), hexc("#cfe3fb", 0.8), box=box, soft=5)
        fill(img, f, (1.0, 1.0, 1.0, 0.92), box=box, soft=2)

    def ridge(base, amp, waves, phase):
        def height(x):
            v = 0.0
            for k, (f, a) in enumerate(waves):
                v += a * math.sin(x / w * math.pi * 2 * f + phase * (k + 1))
            return base - amp * v

        return height

    def hills(height, top, bottom, mist):
        """Fills below a height line; `mist` fades the colour toward white
        toward the bottom of the picture."""
        for x in range(w):
            hx = height(x + 0.5)
            for y in range(max(0, int(hx) - 1), h):
                cov = clamp01(y + 0.5 - hx + 0.5)
                if cov <= 0:
                    continue
                t = clamp01((y - hx) / 90.0)
                c = lerpc(top, bottom, t)
                m = clamp01((y - mist) / (h * 0.14))
                c = lerpc(c, WHITE, m)
                img.over(y * w + x, c[0], c[1], c[2], cov)

    far = ridge(h * 0.6, 42, ((1.3, 0.6), (3.1, 0.3), (7.0, 0.1)), 0.7)
    hills(far, hexc("#b7cfe8"), hexc("#d6e6f4"), h * 0.68)
    mid = ridge(h * 0.71, 20, ((2.2, 0.6), (5.3, 0.3), (11.0, 0.1)), 2.1)
    hills(mid, hexc("#8fcf76"), hexc("#b7e0a0"), h * 0.76)
    near = ridge(h * 0.78, 14, ((3.1, 0.6), (7.7, 0.3), (17.0, 0.12)), 4.2)
    # a line of round trees on the near range
    for k in range(60):
        x = k * (w / 59.0) + rng.uniform(-6, 6)
        r = rng.uniform(8, 14)
        y = near(x) + 6
        f = union(circle(x, y - r * 0.6, r), circle(x - r * 0.7, y - r * 0.2, r * 0.7),
                  circle(x + r * 0.7, y - r * 0.2, r * 0.7))
        box = (x - 2 * r, y - 2 * r, x + 2 * r, y + r)
        fill(img, f, vgrad(y - 2 * r, hexc("#5fb04c"), y, hexc("#3f8f3a")), box=box)
    hills(near, hexc("#6bbd55"), hexc("#9ad488"), h * 0.83)
    return img, None


# --- main -------------------------------------------------------------------

ART = {
    # tinted art (grey), with nine-slice borders
    "Window": window,
    "Button": button,
    "Card": card,
    "RoundButton": round_button,
    "Pill": pill,
    "PillOutline": pill_outline,
    "BarBack": bar_back,
    "BarFill": bar_fill,
    "Ribbon": ribbon,
    "Glow": glow,
    "Dot": soft_circle,
    "Sparkle": sparkle,
    "Burst": burst,
    # icons
    "IconCoin": coin,
    "IconKey": key_full,
    "IconKeyEmpty": key_empty,
    "IconVideo": video,
    "IconLock": lock,
    "IconGear": gear,
    "IconShirt": shirt,
    "IconAttack": sword,
    "IconDefence": shield,
    "IconCoinHarvest": coin_stack,
    "IconGift": gift,
    "IconChest": chest,
    "IconStar": star_full,
    "IconStarEmpty": star_empty,
    "IconSound": speaker,
    "IconVibration": vibration,
    "IconClose": close_x,
    "IconCheck": check,
    "IconTrophy": trophy,
    "IconArrow": arrow,
    "Badge": badge,
    "Hand": hand,
    "SwipeArrows": arrow_swipe,
    "Landscape": landscape,
}


def contact_sheet(images, path, cell=160, cols=8):
    """All images side by side on a checkerboard, for looking at them at once."""
    rows = (len(images) + cols - 1) // cols
    sheet = Img(cols * cell, rows * (cell + 4))
    for i in range(len(sheet.a)):
        x, y = i % sheet.w, i // sheet.w
        v = 0.78 if ((x // 16) + (y // 16)) % 2 else 0.62
        sheet.r[i] = sheet.g[i] = sheet.b[i] = v
        sheet.a[i] = 1.0
    for k, img in enumerate(images):
        ox, oy = (k % cols) * cell, (k // cols) * (cell + 4)
        s = min(1.0, (cell - 8) / max(img.w, img.h))
        for y in range(int(img.h * s)):
            for x in range(int(img.w * s)):
                j = int(y / s) * img.w + int(x / s)
                sheet.over((oy + 4 + y) * sheet.w + ox + 4 + x, img.r[j], img.g[j], img.b[j],
                           img.a[j])
    with open(path, "wb") as f:
        f.write(sheet.png())


def main():
    sheet = None
    for a in sys.argv[1:]:
        if a.startswith("--sheet="):
            sheet = a.split("=", 1)[1]
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    only = None
    for a in sys.argv[1:]:
        if a.startswith("--only="):
            only = set(a.split("=", 1)[1].split(","))
    out_dir = args[0] if args else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Images", "ui")
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    made = []
    for name, make in ART.items():
        if only and name not in only:
            continue
        img, border = make()
        made.append(img)
        path = os.path.join(out_dir, name + ".png")
        with open(path, "wb") as f:
            f.write(img.png())
        total += os.path.getsize(path)
        meta = os.path.join(out_dir, name + ".sprite.json")
        if border:
            with open(meta, "w") as f:
                f.write('{"border": [%d, %d, %d, %d]}\n' % border)
        elif os.path.exists(meta):
            os.remove(meta)
    if sheet:
        contact_sheet(made, sheet)
    print(f"{len(made)} images, {total / 1024:.0f} KiB in {out_dir}")


if __name__ == "__main__":
    main()
