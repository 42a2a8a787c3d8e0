#!/usr/bin/env python3
"""Draws the art of the collection panels (gift, chest, outfit, settings and
rating panels) into assets/Images/collection/, plus the two outfit tile faces
the outfit panel loads by path (assets/Images/ItemBackground.png and
assets/Images/ItemSelect.png).

Each image is drawn at the size it is shown at (canvas units of the
1080 x 1920 reference layout), so it is used as a simple (stretched) image.
Windows carry their soft drop shadow inside a transparent margin of MARGIN
pixels: the card itself is the inner rectangle. Ribbons, dots, glows and
particle textures are light greys or white, for the image colour (or the
particle colour) to tint; buttons, chests, keys, coins, gifts and icons are
drawn in their own colours with a dark outline.

Usage: tools/make_panel_art.py [assets_dir] [--only=Name,Name] [--sheet=contact.png]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import (Img, circle, ellipse, hex_rgb, mix, polygon, radial, rbox,  # noqa: E402
                    segment, shade, smoothstep, star, subtract, union, vgrad)

MARGIN = 36
OUTLINE = hex_rgb("#3a2a24", 0.95)
ART = {}


def art(name):
    def wrap(f):
        ART[name] = f
        return f
    return wrap


def bbox_of(cx, cy, hw, hh, pad=4):
    return (cx - hw - pad, cy - hh - pad, cx + hw + pad, cy + hh + pad)


# --- windows -----------------------------------------------------------------


def window(w, h, radius=56, top_cut=False):
    """A cream card of w x h with a soft shadow, in a margin of MARGIN."""
    W, H = w + 2 * MARGIN, h + 2 * MARGIN
    img = Img(W, H)
    cx, cy = W / 2, H / 2
    card = rbox(cx, cy, w / 2, h / 2, radius)
    img.shadow(card, 26, (0.05, 0.02, 0.1, 0.42), dy=12)
    img.draw(card, lambda x, y, d: mix(hex_rgb("#d9a35a"), hex_rgb("#b97a35"), (y - MARGIN) / h),
             bbox_of(cx, cy, w / 2, h / 2))
    inner = rbox(cx, cy, w / 2 - 10, h / 2 - 10, radius - 10)
    img.draw(inner, lambda x, y, d: mix(hex_rgb("#fffaf0"), hex_rgb("#ffeccb"), (y - MARGIN) / h),
             bbox_of(cx, cy, w / 2, h / 2))
    # A light line just inside the rim.
    rim = lambda x, y: abs(inner(x, y) + 6) - 1.5  # noqa: E731
    img.fill(rim, (1, 1, 1, 0.7), bbox_of(cx, cy, w / 2, h / 2))
    return img


for _w, _h in ((900, 1180), (900, 1300), (800, 960), (860, 900), (960, 1300)):
    ART[f"Window{_w}x{_h}"] = (lambda w, h: lambda: window(w, h))(_w, _h)


@art("Ribbon")
def ribbon():
    w, h = 720, 160
    img = Img(w, h)
    body_top, body_bot = 18, 118
    tail = polygon([(0, 50), (110, 50), (110, 150), (0, 150), (36, 100)])
    tail_r = polygon([(w, 50), (w - 110, 50), (w - 110, 150), (w, 150), (w - 36, 100)])
    for t in (tail, tail_r):
        img.fill(t, hex_rgb("#9a9a9a"))
    fold = polygon([(80, 118), (110, 150), (110, 118)])
    fold_r = polygon([(w - 80, 118), (w - 110, 150), (w - 110, 118)])
    for f in (fold, fold_r):
        img.fill(f, hex_rgb("#6e6e6e"))
    body = rbox(w / 2, (body_top + body_bot) / 2, w / 2 - 80, (body_bot - body_top) / 2, 18)
    img.draw(body, vgrad(body_top, body_bot, hex_rgb("#ffffff"), hex_rgb("#d0d0d0")))
    img.fill(rbox(w / 2, body_top + 14, w / 2 - 100, 5, 5), (1, 1, 1, 0.55))
    img.outline(3, hex_rgb("#3a2a24", 0.6))
    return img


# --- buttons -----------------------------------------------------------------


def pill_button(w, h, top, bottom, edge):
    img = Img(w, h)
    r = h / 2 - 8
    cx = w / 2
    base = rbox(cx, h / 2 + 5, w / 2 - 6, h / 2 - 11, r)
    img.shadow(base, 8, (0, 0, 0, 0.3), dy=4)
    img.fill(base, hex_rgb(edge))
    face = rbox(cx, h / 2 - 3, w / 2 - 6, h / 2 - 11, r)
    img.draw(face, vgrad(8, h - 20, hex_rgb(top), hex_rgb(bottom)))
    gloss = rbox(cx, h * 0.3, w / 2 - 26, h * 0.12, h * 0.12)
    img.fill(gloss, (1, 1, 1, 0.28))
    img.outline(3, OUTLINE)
    return img


BUTTONS = {
    "Green": ("#7ee06a", "#33b14a", "#1f7a33"),
    "Orange": ("#ffc04a", "#ff8a1e", "#c2570c"),
    "Grey": ("#c9ced6", "#9aa1ad", "#6c727d"),
    "Blue": ("#7cc4ff", "#3a86f0", "#2356b0"),
    "Gold": ("#ffe27a", "#ffb921", "#c27b0c"),
}
for _n, _c in BUTTONS.items():
    ART[f"Button{_n}"] = (lambda c: lambda: pill_button(480, 150, *c))(_c)
    ART[f"ButtonSmall{_n}"] = (lambda c: lambda: pill_button(340, 124, *c))(_c)
    ART[f"ButtonMedium{_n}"] = (lambda c: lambda: pill_button(410, 140, *c))(_c)


def round_button(size, top, bottom, edge, glyph):
    img = Img(size, size)
    c = size / 2
    img.shadow(circle(c, c + 4, c - 8), 8, (0, 0, 0, 0.3), dy=3)
    img.fill(circle(c, c + 4, c - 8), hex_rgb(edge))
    img.draw(circle(c, c - 2, c - 8), vgrad(8, size - 12, hex_rgb(top), hex_rgb(bottom)))
    img.fill(ellipse(c, c * 0.62, c * 0.55, c * 0.22), (1, 1, 1, 0.25))
    glyph(img, c)
    img.outline(3, OUTLINE)
    return img


def glyph_x(img, c):
    k = c * 0.32
    white = (1, 1, 1, 1)
    img.fill(union(segment(c - k, c - 2 - k, c + k, c - 2 + k, 9),
                   segment(c - k, c - 2 + k, c + k, c - 2 - k, 9)), white)


def glyph_arrow(direction):
    def g(img, c):
        k = c * 0.28
        s = 1 if direction > 0 else -1
        img.fill(union(segment(c - s * k * 0.6, c - 2 - k, c + s * k * 0.6, c - 2, 10),
                       segment(c + s * k * 0.6, c - 2, c - s * k * 0.6, c - 2 + k, 10)),
                 (1, 1, 1, 1))
    return g


ART["Close"] = lambda: round_button(120, "#ff8a80", "#e8433b", "#a3231d", glyph_x)
ART["ArrowLeft"] = lambda: round_button(120, "#7cc4ff", "#3a86f0", "#2356b0", glyph_arrow(-1))
ART["ArrowRight"] = lambda: round_button(120, "#7cc4ff", "#3a86f0", "#2356b0", glyph_arrow(1))


# --- outfit tiles ------------------------------------------------------------


def tile(fill_top, fill_bottom, border, glow=None, size=230):
    img = Img(size, size)
    c = size / 2
    shape = rbox(c, c, c - 10, c - 10, 34)
    if glow:
        img.shadow(shape, 14, hex_rgb(glow, 0.9))
    else:
        img.shadow(shape, 8, (0, 0, 0, 0.25), dy=4)
    img.fill(shape, hex_rgb(border))
    inner = rbox(c, c, c - 18, c - 18, 26)
    img.draw(inner, vgrad(18, size - 18, hex_rgb(fill_top), hex_rgb(fill_bottom)))
    img.fill(rbox(c, c * 0.45, c - 34, c * 0.18, c * 0.18), (1, 1, 1, 0.22))
    return img


@art("ItemBackground")
def item_background():
    return tile("#eaf6ff", "#b9dcf7", "#5d9ad6")


@art("ItemSelect")
def item_select():
    img = tile("#f3ffe9", "#c6f0a8", "#3fbf3a", glow="#a8ff6a")
    # A check badge in the corner: what the hero wears.
    c = 230 - 40
    img.fill(circle(c, 40, 25), hex_rgb("#2fa836"))
    img.fill(union(segment(c - 12, 40, c - 3, 50, 5), segment(c - 3, 50, c + 12, 31, 5)), (1, 1, 1, 1))
    return img


@art("TileLocked")
def tile_locked():
    return tile("#b9c3d3", "#8e9bb1", "#5e6a80")


@art("Highlight")
def highlight():
    size = 270
    img = Img(size, size)
    c = size / 2
    outer = rbox(c, c, c - 12, c - 12, 42)
    ring = lambda x, y: abs(outer(x, y) + 9) - 9  # noqa: E731
    img.shadow(ring, 16, hex_rgb("#fff17a", 0.95))
    img.draw(ring, lambda x, y, d: mix(hex_rgb("#fff9c4"), hex_rgb("#ffbf1f"), (y / size)))
    return img


@art("Lock")
def lock():
    w, h = 96, 110
    img = Img(w, h)
    shackle = lambda x, y: abs(segment(w / 2, 34, w / 2, 34, 22)(x, y)) - 7  # noqa: E731
    img.fill(lambda x, y: max(shackle(x, y), y - 44), hex_rgb("#c9ced6"))
    img.draw(rbox(w / 2, 72, 36, 30, 10), vgrad(42, 102, hex_rgb("#ffd54a"), hex_rgb("#e69a12")))
    img.fill(union(circle(w / 2, 66, 8), rbox(w / 2, 80, 4, 10, 2)), hex_rgb("#5a3b10"))
    img.outline(3, OUTLINE)
    return img


# --- chests, keys, coins -------------------------------------------------------


@art("ChestBody")
def chest_body():
    w, h = 220, 140
    img = Img(w, h)
    body = rbox(w / 2, h / 2 + 2, w / 2 - 12, h / 2 - 12, 14)
    img.draw(body, vgrad(10, h - 10, hex_rgb("#b8743a"), hex_rgb("#7a4318")))
    for x in (46, 110, 174):  # planks
        img.fill(rbox(x + 32 if x < 174 else -100, h / 2, 2, h / 2 - 18, 1), (0, 0, 0, 0.18))
    for x in (34, w - 34):  # gold bands
        img.draw(rbox(x, h / 2 + 2, 12, h / 2 - 12, 4), vgrad(10, h, hex_rgb("#ffe27a"), hex_rgb("#d9961a")))
    img.draw(rbox(w / 2, 20, w / 2 - 12, 9, 4), vgrad(10, 30, hex_rgb("#ffe27a"), hex_rgb("#d9961a")))
    plate = rbox(w / 2, 44, 22, 26, 6)
    img.draw(plate, vgrad(18, 70, hex_rgb("#fff0a8"), hex_rgb("#e0a020")))
    img.fill(union(circle(w / 2, 40, 6), rbox(w / 2, 52, 3, 8, 1)), hex_rgb("#4a2c0c"))
    img.outline(3, OUTLINE)
    return img


@art("ChestLid")
def chest_lid():
    w, h = 220, 110
    img = Img(w, h)
    lid = lambda x, y: max(ellipse(w / 2, h - 14, w / 2 - 12, h - 28)(x, y), y - (h - 14))  # noqa: E731
    img.draw(lid, vgrad(14, h - 14, hex_rgb("#c8844a"), hex_rgb("#8a4f22")))
    for x in (34, w - 34):
        img.draw(lambda px, py, x=x: max(lid(px, py), abs(px - x) - 12),
                 vgrad(14, h, hex_rgb("#ffe27a"), hex_rgb("#d9961a")))
    img.draw(rbox(w / 2, h - 16, w / 2 - 12, 8, 3), vgrad(h - 24, h - 8, hex_rgb("#ffe27a"), hex_rgb("#d9961a")))
    img.fill(ellipse(w / 2 - 30, 40, 46, 12), (1, 1, 1, 0.18))
    img.outline(3, OUTLINE)
    return img


@art("Coin")
def coin():
    s = 96
    img = Img(s, s)
    c = s / 2
    img.fill(circle(c, c + 3, c - 8), hex_rgb("#c27b0c"))
    img.draw(circle(c, c, c - 8), vgrad(8, s - 8, hex_rgb("#fff0a0"), hex_rgb("#ffb921")))
    img.fill(lambda x, y: abs(circle(c, c, c - 20)(x, y)) - 2.5, hex_rgb("#e09a18"))
    img.fill(star(c, c + 1, 17, 8), hex_rgb("#fff7c8"))
    img.outline(3, OUTLINE)
    return img


def key_shape(s):
    c = s / 2
    bow = lambda x, y: abs(circle(c - 18, c - 14, 17)(x, y)) - 7  # noqa: E731
    shaft = segment(c - 6, c - 2, c + 26, c + 30, 7)
    teeth = union(segment(c + 12, c + 16, c + 22, c + 6, 6), segment(c + 20, c + 24, c + 30, c + 14, 6))
    return union(bow, shaft, teeth)


@art("Key")
def key():
    s = 96
    img = Img(s, s)
    img.draw(key_shape(s), vgrad(10, s - 10, hex_rgb("#fff0a0"), hex_rgb("#f2a516")))
    img.outline(3, OUTLINE)
    return img


@art("KeyEmpty")
def key_empty():
    s = 96
    img = Img(s, s)
    img.fill(key_shape(s), (0.16, 0.12, 0.16, 0.35))
    return img


# --- gift box ----------------------------------------------------------------


@art("GiftBody")
def gift_body():
    w, h = 300, 230
    img = Img(w, h)
    body = rbox(w / 2, h / 2, w / 2 - 16, h / 2 - 12, 16)
    img.draw(body, vgrad(12, h - 12, hex_rgb("#ff5a5f"), hex_rgb("#c8232e")))
    img.draw(lambda x, y: max(body(x, y), abs(x - w / 2) - 26),
             vgrad(0, h, hex_rgb("#ffffff"), hex_rgb("#e7e2ee")))
    img.fill(lambda x, y: max(body(x, y), abs(x - w / 2 + 12) - 4), (1, 1, 1, 0.0))
    img.fill(rbox(w / 2, 26, w / 2 - 30, 8, 6), (0, 0, 0, 0.16))
    img.outline(4, OUTLINE)
    return img


@art("GiftLid")
def gift_lid():
    w, h = 340, 190
    img = Img(w, h)
    lid = rbox(w / 2, h - 40, w / 2 - 14, 30, 14)
    ribbon_white = vgrad(30, h - 60, hex_rgb("#ffffff"), hex_rgb("#dcd6e6"))
    for sx in (-1, 1):
        cx = w / 2 + sx * 52
        img.draw(ellipse(cx, h - 104, 54, 36), ribbon_white)
        img.fill(ellipse(cx - sx * 8, h - 100, 24, 14), hex_rgb("#b9aecb"))
        img.draw(polygon([(w / 2, h - 90), (w / 2 + sx * 46, h - 50), (w / 2 + sx * 22, h - 50)]),
                 ribbon_white)
    img.draw(circle(w / 2, h - 92, 22), vgrad(h - 114, h - 70, hex_rgb("#ffffff"), hex_rgb("#cfc6dc")))
    img.draw(lid, vgrad(h - 70, h - 10, hex_rgb("#ff6a6f"), hex_rgb("#d32a35")))
    img.draw(lambda x, y: max(lid(x, y), abs(x - w / 2) - 28),
             vgrad(h - 70, h, hex_rgb("#ffffff"), hex_rgb("#e7e2ee")))
    img.fill(rbox(w / 2, h - 58, w / 2 - 34, 6, 5), (1, 1, 1, 0.3))
    img.outline(4, OUTLINE)
    return img


# --- stars, effects ------------------------------------------------------------


@art("StarFilled")
def star_filled():
    s = 150
    img = Img(s, s)
    c = s / 2
    shape = star(c, c + 6, 66, 30)
    img.draw(shape, vgrad(10, s - 10, hex_rgb("#fff3a0"), hex_rgb("#ffae14")))
    img.fill(star(c - 6, c - 2, 30, 13), (1, 1, 1, 0.3))
    img.outline(4, OUTLINE)
    return img


@art("StarEmpty")
def star_empty():
    s = 150
    img = Img(s, s)
    c = s / 2
    img.draw(star(c, c + 6, 66, 30), vgrad(10, s - 10, hex_rgb("#d7dce5"), hex_rgb("#9aa3b3")))
    img.outline(4, hex_rgb("#3a2a24", 0.6))
    return img


@art("Sparkle")
def sparkle():
    s = 64
    img = Img(s, s)
    c = s / 2

    def f(x, y):
        dx, dy = abs(x - c), abs(y - c)
        return min(dx * 0.18 + dy, dy * 0.18 + dx) - 9.0
    img.draw(f, lambda x, y, d: (1, 1, 1, smoothstep(9.0, -4.0, d) ** 1.5))
    img.draw(circle(c, c, c), radial(c, c, c * 0.6, (1, 1, 1, 0.8), (1, 1, 1, 0.0)))
    return img


@art("Confetti")
def confetti():
    img = Img(128, 32)
    white = (1, 1, 1, 1)
    img.fill(rbox(16, 16, 6, 12, 2), white)
    img.fill(circle(48, 16, 9), white)
    img.fill(polygon([(80, 5), (92, 27), (68, 27)]), white)
    img.fill(lambda x, y: abs(y - 16 - 6 * math.sin((x - 96) / 32 * 2 * math.pi)) - 3.5
             if 98 <= x <= 126 else 1.0, white)
    return img


@art("Glow")
def glow():
    s = 128
    img = Img(s, s)
    c = s / 2
    img.draw(circle(c, c, c), lambda x, y, d: (1, 1, 1, (1 - smoothstep(0, c, math.hypot(x - c, y - c))) ** 1.6))
    return img


@art("Sunburst")
def sunburst():
    s = 512
    img = Img(s, s)
    c = s / 2
    n = 14
    for k in range(n):
        a0 = 2 * math.pi * k / n
        pts = [(c, c)] + [(c + math.cos(a0 + t) * c, c + math.sin(a0 + t) * c) for t in (-0.1, 0.1)]
        img.draw(polygon(pts), lambda x, y, d: (1, 1, 1, 0.55 * (1 - smoothstep(0, c, math.hypot(x - c, y - c)))))
    img.draw(circle(c, c, c * 0.55), radial(c, c, c * 0.55, (1, 1, 1, 0.8), (1, 1, 1, 0.0)))
    return img


# --- bar, toggles, icons ---------------------------------------------------------


@art("BarBack")
def bar_back():
    w, h = 720, 84
    img = Img(w, h)
    img.fill(rbox(w / 2, h / 2 + 2, w / 2 - 4, h / 2 - 6, h / 2 - 6), hex_rgb("#5a3b22"))
    img.draw(rbox(w / 2, h / 2, w / 2 - 10, h / 2 - 12, h / 2 - 12), vgrad(10, h - 10, hex_rgb("#3a2a24"), hex_rgb("#6b4a33")))
    return img


@art("BarFill")
def bar_fill():
    w, h = 720, 84
    img = Img(w, h)
    shape = rbox(w / 2, h / 2, w / 2 - 12, h / 2 - 14, h / 2 - 14)
    img.draw(shape, vgrad(14, h - 14, hex_rgb("#7fd94f"), hex_rgb("#23903a")))
    img.fill(rbox(w / 2, h * 0.36, w / 2 - 30, 5, 5), (1, 1, 1, 0.45))
    return img


def toggle(on):
    """A pill in the state's colour; the state's word ("开" / "关") is a label on it."""
    top, bottom, edge = ("#7ee06a", "#33b14a", "#1f7a33") if on else ("#d5d9e0", "#a2a9b5", "#737a86")
    return pill_button(280, 112, top, bottom, edge)


ART["ToggleOn"] = lambda: toggle(True)
ART["ToggleOff"] = lambda: toggle(False)


@art("IconSound")
def icon_sound():
    s = 110
    img = Img(s, s)
    blue = hex_rgb("#3a86f0")
    img.fill(union(rbox(30, 55, 14, 16, 3), polygon([(36, 40), (62, 20), (62, 90), (36, 70)])), blue)
    for r in (22, 36):
        img.fill(lambda x, y, r=r: max(abs(circle(58, 55, r)(x, y)) - 4, 62 - x + abs(y - 55) * 0.2), blue)
    img.outline(3, OUTLINE)
    return img


@art("IconVibration")
def icon_vibration():
    s = 110
    img = Img(s, s)
    blue = hex_rgb("#3a86f0")
    img.fill(rbox(55, 55, 20, 34, 7), blue)
    img.fill(rbox(55, 52, 13, 24, 3), hex_rgb("#dff0ff"))
    for sx in (-1, 1):
        img.fill(union(segment(55 + sx * 32, 38, 55 + sx * 40, 46, 3.5),
                       segment(55 + sx * 40, 46, 55 + sx * 32, 54, 3.5),
                       segment(55 + sx * 32, 54, 55 + sx * 40, 62, 3.5),
                       segment(55 + sx * 40, 62, 55 + sx * 32, 70, 3.5)), blue)
    img.outline(3, OUTLINE)
    return img


@art("IconRate")
def icon_rate():
    s = 110
    img = Img(s, s)
    img.draw(star(55, 59, 46, 21), vgrad(10, s - 10, hex_rgb("#fff3a0"), hex_rgb("#ffae14")))
    img.outline(3, OUTLINE)
    return img


@art("IconVideo")
def icon_video():
    w, h = 96, 72
    img = Img(w, h)
    white = (1, 1, 1, 1)
    img.fill(rbox(38, 36, 30, 24, 8), white)
    img.fill(polygon([(66, 30), (88, 16), (88, 56), (66, 42)]), white)
    img.fill(polygon([(30, 24), (30, 48), (50, 36)]), hex_rgb("#ff8a1e"))
    img.outline(3, hex_rgb("#6b2f05", 0.8))
    return img


@art("Dot")
def dot():
    s = 40
    img = Img(s, s)
    img.fill(circle(20, 20, 14), (1, 1, 1, 1))
    img.outline(2, hex_rgb("#3a2a24", 0.5))
    return img


# --- main --------------------------------------------------------------------

AT_ROOT = {"ItemBackground", "ItemSelect"}


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    opts = dict(a[2:].split("=", 1) for a in sys.argv[1:] if a.startswith("--") and "=" in a)
    assets = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "assets")
    only = set(opts["only"].split(",")) if "only" in opts else None
    out_dir = os.path.join(assets, "Images", "collection")
    os.makedirs(out_dir, exist_ok=True)
    made = []
    for name, draw in ART.items():
        if only and name not in only:
            continue
        img = draw()
        folder = os.path.join(assets, "Images") if name in AT_ROOT else out_dir
        img.save(os.path.join(folder, f"{name}.png"))
        made.append((name, img))
        print(f"{name}: {img.w}x{img.h}")
    if "sheet" in opts and made:
        cell = 260
        cols = 6
        rows = (len(made) + cols - 1) // cols
        sheet = Img(cols * cell, rows * cell)
        sheet.fill(lambda x, y: -1.0, hex_rgb("#4a6fa5"))
        for k, (name, img) in enumerate(made):
            f = max(1, math.ceil(max(img.w, img.h) / cell))
            small = img if f == 1 else shrink(img, f)
            sheet.blit(small, (k % cols) * cell + (cell - small.w) // 2,
                       (k // cols) * cell + (cell - small.h) // 2)
        sheet.save(opts["sheet"])


def shrink(img, f):
    out = Img(img.w // f, img.h // f)
    for y in range(out.h):
        for x in range(out.w):
            r, g, b, a = img.get(x * f, y * f)
            out.over(y * out.w + x, r, g, b, a)
    return out


if __name__ == "__main__":
    main()
