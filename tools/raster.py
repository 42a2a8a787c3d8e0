"""A small software raster for the art scripts: straight-alpha RGBA float
images, shapes given by signed distance functions (negative inside), analytic
anti-aliasing, gradients, soft shadows and PNG output, in plain Python so the
same script always writes the same bytes.

Coordinates are pixels, origin top left, y down.
"""

import math
import struct
import zlib


def hex_rgb(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def shade(c, k):
    """Scales the colour towards black (k < 1) or white (k > 1)."""
    r, g, b, a = c
    if k <= 1.0:
        return (r * k, g * k, b * k, a)
    t = k - 1.0
    return (r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a)


def smoothstep(e0, e1, x):
    if e1 == e0:
        return 0.0 if x < e0 else 1.0
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


class Img:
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
        if a >= 1.0:
            self.r[i], self.g[i], self.b[i], self.a[i] = r, g, b, 1.0
            return
        da = self.a[i]
        k = da * (1.0 - a)
        oa = a + k
        self.r[i] = (r * a + self.r[i] * k) / oa
        self.g[i] = (g * a + self.g[i] * k) / oa
        self.b[i] = (b * a + self.b[i] * k) / oa
        self.a[i] = oa

    def get(self, x, y):
        i = y * self.w + x
        return self.r[i], self.g[i], self.b[i], self.a[i]

    def draw(self, sdf, paint, bbox=None, aa=1.0, alpha=1.0):
        """Fills the shape `sdf(x, y)` (pixel centres) with `paint(x, y, d)`
        -> (r, g, b, a). `bbox` = (x0, y0, x1, y1) limits the work."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            py = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                px = x + 0.5
                d = sdf(px, py)
                cover = 0.5 - d / aa
                if cover <= 0.0:
                    continue
                if cover > 1.0:
                    cover = 1.0
                r, g, b, a = paint(px, py, d)
                self.over(row + x, r, g, b, a * cover * alpha)

    def fill(self, sdf, color, bbox=None, alpha=1.0):
        c = color
        self.draw(sdf, lambda x, y, d: c, bbox, alpha=alpha)

    def shadow(self, sdf, blur, color=(0, 0, 0, 0.35), dx=0.0, dy=0.0, bbox=None):
        """A soft shadow: coverage falls off over `blur` pixels outside the shape."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        r, g, b, a = color
        for y in range(y0, y1):
            py = y + 0.5 - dy
            row = y * self.w
            for x in range(x0, x1):
                d = sdf(x + 0.5 - dx, py)
                if d >= blur:
                    continue
                k = 1.0 - smoothstep(-blur * 0.5, blur, d)
                if k > 0.0:
                    self.over(row + x, r, g, b, a * k)

    def blit(self, src, ox, oy, alpha=1.0):
        for y in range(src.h):
            ty = y + oy
            if ty < 0 or ty >= self.h:
                continue
            for x in range(src.w):
                tx = x + ox
                if tx < 0 or tx >= self.w:
                    continue
                r, g, b, a = src.get(x, y)
                if a > 0:
                    self.over(ty * self.w + tx, r, g, b, a * alpha)

    def outline(self, width, color):
        """A dark edge around everything drawn (a dilation of the alpha)."""
        w, h = self.w, self.h
        src = list(self.a)
        out = Img(w, h)
        rad = int(math.ceil(width))
        offs = []
        for oy in range(-rad, rad + 1):
            for ox in range(-rad, rad + 1):
                dist = math.hypot(ox, oy)
                if dist <= width + 0.5:
                    offs.append((ox, oy, max(0.0, min(1.0, width + 0.5 - dist))))
        r, g, b, a = color
        for y in range(h):
            for x in range(w):
                best = 0.0
                for ox, oy, k in offs:
                    sx, sy = x + ox, y + oy
                    if 0 <= sx < w and 0 <= sy < h:
                        v = src[sy * w + sx] * k
                        if v > best:
                            best = v
                            if best >= 1.0:
                                break
                if best > 0:
                    out.over(y * w + x, r, g, b, a * best)
        out.blit(self, 0, 0)
        self.r, self.g, self.b, self.a = out.r, out.g, out.b, out.a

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

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        hdr = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", hdr) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.png())


# --- signed distance functions (negative inside) ---------------------------


def rbox(cx, cy, hw, hh, r):
    """A rounded box centred on (cx, cy), half sizes hw, hh, corner radius r."""
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r
    return f


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    def f(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(dx, dy)
        return (k - 1.0) * min(rx, ry)
    return f


def segment(ax, ay, bx, by, r):
    """A capsule around the segment a-b."""
    def f(x, y):
        pax, pay = x - ax, y - ay
        bax, bay = bx - ax, by - ay
        L = bax * bax + bay * bay
        t = 0.0 if L == 0 else max(0.0, min(1.0, (pax * bax + pay * bay) / L))
        return math.hypot(pax - bax * t, pay - bay * t) - r
    return f


def polygon(pts):
    """Any simple polygon (list of (x, y))."""
    n = len(pts)

    def f(x, y):
        d = float("inf")
        s = 1.0
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            L = ex * ex + ey * ey
            t = 0.0 if L == 0 else max(0.0, min(1.0, (wx * ex + wy * ey) / L))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1 = y >= yi
            c2 = y < yj
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def star(cx, cy, r_out, r_in, points=5, rot=-90.0):
    pts = []
    for k in range(points * 2):
        ang = math.radians(rot + k * 180.0 / points)
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + math.cos(ang) * r, cy + math.sin(ang) * r))
    return polygon(pts)


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def offset(f, k):
    """Grows (k > 0) or shrinks the shape."""
    return lambda x, y: f(x, y) - k


# --- paints -----------------------------------------------------------------


def vgrad(y0, y1, c0, c1):
    return lambda x, y, d: mix(c0, c1, (y - y0) / max(1e-6, (y1 - y0)))


def radial(cx, cy, r, c0, c1):
    return lambda x, y, d: mix(c0, c1, math.hypot(x - cx, y - cy) / r)
