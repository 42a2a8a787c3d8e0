#!/usr/bin/env python3
"""Writes the outfit content from one catalogue: the 27 head items.

For every item ("head1" ... "head27", three pages of nine):
  assets/prefabs/outfits/<name>.json   the head model, built from primitives in
                                       the hero's head-slot space (the slot sits
                                       on top of the head: head centre at y -0.17,
                                       radius 0.17; the hero faces +z)
  assets/Images/outfits/<name>.png     its 160 px tile icon, a render of that
                                       model on the hero's head
  assets/Images/IconOutfit/<name>.png  the 224 px reward icon (chest panel):
                                       the same render on a golden burst
plus assets/materials/outfits/*.json (the items' shared materials) and
assets/prefabs/outfits/HeadHolderSlot.json: a head slot holding every item,
inactive, named like the items, to nest on the hero's head.

The icons are ray traced from the same part list that builds the prefabs, so
an icon always shows the model the hero will wear. Plain Python; the same
run always writes the same bytes.

Usage: tools/make_outfit_art.py [assets_dir] [--only=head3,head7] [--sheet=out.png]
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import raster  # noqa: E402

# --- materials ---------------------------------------------------------------

MATERIALS = {
    "Red": {"color": "#e23b35", "smoothness": 0.35},
    "DarkRed": {"color": "#9b2622", "smoothness": 0.3},
    "Blue": {"color": "#2f6fe0", "smoothness": 0.35},
    "Navy": {"color": "#27336b", "smoothness": 0.3},
    "Sky": {"color": "#5cc3f2", "smoothness": 0.4},
    "Green": {"color": "#3caf4e", "smoothness": 0.3},
    "Olive": {"color": "#6f7d3a", "smoothness": 0.2},
    "Leaf": {"color": "#58c45a", "smoothness": 0.2},
    "Yellow": {"color": "#ffd23a", "smoothness": 0.3},
    "Orange": {"color": "#ff8a26", "smoothness": 0.3},
    "Pink": {"color": "#ff7fb4", "smoothness": 0.35},
    "Purple": {"color": "#7d4ad1", "smoothness": 0.35},
    "White": {"color": "#f6f3ec", "smoothness": 0.25},
    "Black": {"color": "#2a2a31", "smoothness": 0.4},
    "Brown": {"color": "#8c5a2c", "smoothness": 0.2},
    "Tan": {"color": "#d2a468", "smoothness": 0.15},
    "Straw": {"color": "#e9c872", "smoothness": 0.1},
    "Gold": {"color": "#ffc22e", "smoothness": 0.85, "emission": "#2a1c00"},
    "Steel": {"color": "#aeb6c2", "smoothness": 0.8},
    "Ruby": {"color": "#ff2d55", "smoothness": 0.9, "emission": "#300010"},
    "Emerald": {"color": "#25d389", "smoothness": 0.9, "emission": "#00301a"},
    "Glow": {"color": "#ffe45c", "smoothness": 0.6, "emission": "#8a6a00"},
}

SKIN = raster.hex_rgb("#f2c29b")
EYE = raster.hex_rgb("#2a2a31")


def P(mesh, mat, pos, scale, rot=(0, 0, 0)):
    return {"mesh": mesh, "mat": mat, "pos": pos, "scale": scale, "rot": rot}


def ring(mesh, mat, n, radius, y, size, phase=0.0, tilt=0.0, scale=None):
    """n parts around the head at `radius`, height y."""
    parts = []
    for k in range(n):
        a = phase + 2 * math.pi * k / n
        parts.append(P(mesh, mat, (math.sin(a) * radius, y, math.cos(a) * radius),
                       scale or (size, size, size), (tilt, math.degrees(a), 0)))
    return parts


# Head slot space: the slot is the top of the head; head centre (0, -0.17, 0), radius 0.17.
CATALOGUE = [
    # --- page 1 -----------------------------------------------------------
    ("head1", "baseball cap", [
        P("Sphere", "Red", (0, -0.1, -0.01), (0.37, 0.26, 0.37)),
        P("Cube", "Red", (0, -0.07, 0.2), (0.3, 0.025, 0.2), (-8, 0, 0)),
        P("Sphere", "White", (0, 0.03, -0.01), (0.05, 0.03, 0.05)),
    ]),
    ("head2", "beanie", [
        P("Sphere", "Blue", (0, -0.1, 0), (0.37, 0.3, 0.37)),
        P("Cylinder", "Navy", (0, -0.12, 0), (0.375, 0.03, 0.375)),
        P("Sphere", "White", (0, 0.07, 0), (0.12, 0.12, 0.12)),
    ]),
    ("head3", "party hat", [
        P("Cone", "Pink", (0, 0.09, 0), (0.22, 0.3, 0.22)),
        P("Cylinder", "Yellow", (0, -0.035, 0), (0.225, 0.012, 0.225)),
        P("Cylinder", "Sky", (0, 0.06, 0), (0.14, 0.01, 0.14)),
        P("Sphere", "Yellow", (0, 0.25, 0), (0.08, 0.08, 0.08)),
    ]),
    ("head4", "cowboy hat", [
        P("Cylinder", "Brown", (0, -0.04, 0), (0.56, 0.012, 0.5)),
        P("Cylinder", "Brown", (0, 0.03, 0), (0.27, 0.07, 0.25)),
        P("Cylinder", "Black", (0, -0.015, 0), (0.275, 0.018, 0.255)),
        P("Cube", "Brown", (-0.2, -0.01, 0), (0.12, 0.02, 0.3), (0, 0, -20)),
        P("Cube", "Brown", (0.2, -0.01, 0), (0.12, 0.02, 0.3), (0, 0, 20)),
    ]),
    ("head5", "top hat", [
        P("Cylinder", "Black", (0, -0.035, 0), (0.44, 0.01, 0.44)),
        P("Cylinder", "Black", (0, 0.09, 0), (0.27, 0.12, 0.27)),
        P("Cylinder", "Red", (0, 0.0, 0), (0.275, 0.025, 0.275)),
    ]),
    ("head6", "headband", [
        P("Cylinder", "Red", (0, -0.11, 0), (0.355, 0.03, 0.355)),
        P("Cube", "Red", (0.04, -0.13, -0.2), (0.05, 0.03, 0.14), (20, 25, 0)),
        P("Cube", "Red", (-0.04, -0.14, -0.2), (0.05, 0.03, 0.14), (30, -20, 0)),
        P("Sphere", "White", (0, -0.11, 0.176), (0.06, 0.045, 0.02)),
    ]),
    ("head7", "chef hat", [
        P("Cylinder", "White", (0, -0.0, 0), (0.3, 0.05, 0.3)),
        P("Sphere", "White", (0, 0.11, 0), (0.36, 0.22, 0.36)),
        P("Sphere", "White", (0.08, 0.15, 0.05), (0.18, 0.14, 0.18)),
        P("Sphere", "White", (-0.08, 0.15, -0.04), (0.18, 0.14, 0.18)),
    ]),
    ("head8", "army helmet", [
        P("Sphere", "Olive", (0, -0.08, 0), (0.4, 0.3, 0.4)),
        P("Cylinder", "Olive", (0, -0.095, 0), (0.46, 0.01, 0.46)),
        P("Cylinder", "Brown", (0, -0.06, 0), (0.405, 0.02, 0.405)),
    ]),
    ("head9", "propeller cap", [
        P("Sphere", "Yellow", (0, -0.1, 0), (0.37, 0.28, 0.37)),
        P("Cube", "Blue", (0, -0.07, 0.2), (0.26, 0.02, 0.16), (-8, 0, 0)),
        P("Cylinder", "Red", (0, 0.07, 0), (0.03, 0.04, 0.03)),
        P("Cube", "Red", (0, 0.11, 0), (0.44, 0.012, 0.07), (0, 25, 6)),
        P("Sphere", "Green", (0, 0.115, 0), (0.06, 0.04, 0.06)),
    ]),
    # --- page 2 -----------------------------------------------------------
    ("head10", "viking helmet", [
        P("Sphere", "Steel", (0, -0.09, 0), (0.38, 0.3, 0.38)),
        P("Cylinder", "Brown", (0, -0.1, 0), (0.39, 0.025, 0.39)),
        P("Cube", "Steel", (0, -0.03, 0.17), (0.04, 0.16, 0.04)),
        P("Cone", "White", (-0.23, 0.02, 0), (0.09, 0.24, 0.09), (0, 0, 52)),
        P("Cone", "White", (0.23, 0.02, 0), (0.09, 0.24, 0.09), (0, 0, -52)),
    ]),
    ("head11", "wizard hat", [
        P("Cylinder", "Purple", (0, -0.035, 0), (0.5, 0.01, 0.5)),
        P("Cone", "Purple", (0, 0.14, -0.02), (0.28, 0.4, 0.28), (-8, 0, 0)),
        P("Cylinder", "Gold", (0, -0.015, 0), (0.285, 0.02, 0.285)),
        P("Sphere", "Gold", (0, 0.1, 0.105), (0.06, 0.06, 0.03)),
    ]),
    ("head12", "pirate hat", [
        P("Sphere", "Black", (0, -0.07, -0.01), (0.37, 0.26, 0.36)),
        P("Cylinder", "Black", (0, -0.07, 0), (0.5, 0.012, 0.42)),
        P("Cube", "Black", (0, -0.01, 0.16), (0.42, 0.13, 0.03), (-14, 0, 0)),
        P("Cube", "Gold", (0, 0.055, 0.175), (0.43, 0.018, 0.035), (-14, 0, 0)),
        P("Sphere", "White", (0, 0.0, 0.185), (0.07, 0.065, 0.03)),
        P("Cube", "White", (0, -0.045, 0.19), (0.09, 0.015, 0.015), (0, 0, 35)),
        P("Cube", "White", (0, -0.045, 0.19), (0.09, 0.015, 0.015), (0, 0, -35)),
    ]),
    ("head13", "santa hat", [
        P("Cone", "Red", (0, 0.06, -0.03), (0.32, 0.26, 0.32), (-22, 0, 0)),
        P("Cylinder", "White", (0, -0.05, 0), (0.36, 0.035, 0.36)),
        P("Sphere", "White", (0, 0.17, -0.12), (0.1, 0.1, 0.1)),
    ]),
    ("head14", "bunny ears", [
        P("Cylinder", "White", (0, -0.08, 0), (0.35, 0.02, 0.35)),
        P("Capsule", "White", (-0.07, 0.12, -0.02), (0.08, 0.13, 0.04), (0, 0, 12)),
        P("Capsule", "White", (0.07, 0.12, -0.02), (0.08, 0.13, 0.04), (0, 0, -12)),
        P("Capsule", "Pink", (-0.07, 0.12, 0.002), (0.045, 0.1, 0.02), (0, 0, 12)),
        P("Capsule", "Pink", (0.07, 0.12, 0.002), (0.045, 0.1, 0.02), (0, 0, -12)),
    ]),
    ("head15", "cat ears", [
        P("Cylinder", "Black", (0, -0.08, 0), (0.35, 0.02, 0.35)),
        P("Pyramid", "Black", (-0.09, 0.0, 0), (0.11, 0.13, 0.05), (0, 0, 14)),
        P("Pyramid", "Black", (0.09, 0.0, 0), (0.11, 0.13, 0.05), (0, 0, -14)),
        P("Pyramid", "Pink", (-0.09, -0.01, 0.018), (0.06, 0.08, 0.02), (0, 0, 14)),
        P("Pyramid", "Pink", (0.09, -0.01, 0.018), (0.06, 0.08, 0.02), (0, 0, -14)),
    ]),
    ("head16", "sombrero", [
        P("Cylinder", "Straw", (0, -0.04, 0), (0.7, 0.01, 0.7)),
        P("Cylinder", "Straw", (0, -0.03, 0), (0.6, 0.012, 0.6)),
        P("Cone", "Straw", (0, 0.06, 0), (0.28, 0.2, 0.28)),
        P("Cylinder", "Red", (0, 0.0, 0), (0.24, 0.02, 0.24)),
        P("Cylinder", "Green", (0, -0.025, 0), (0.72, 0.006, 0.72)),
    ]),
    ("head17", "fez", [
        P("Cylinder", "DarkRed", (0, 0.015, 0), (0.24, 0.07, 0.24)),
        P("Cylinder", "Red", (0, 0.088, 0), (0.2, 0.004, 0.2)),
        P("Cylinder", "Black", (0.04, 0.1, 0), (0.012, 0.02, 0.012)),
        P("Capsule", "Black", (0.1, 0.04, 0.02), (0.03, 0.05, 0.03), (0, 0, 20)),
    ]),
    ("head18", "knight helm", [
        P("Cylinder", "Steel", (0, -0.13, 0), (0.38, 0.14, 0.38)),
        P("Sphere", "Steel", (0, -0.02, 0), (0.38, 0.22, 0.38)),
        P("Cube", "Black", (0, -0.12, 0.18), (0.24, 0.03, 0.04)),
        P("Cube", "Steel", (0, -0.17, 0.19), (0.04, 0.1, 0.02)),
        P("Capsule", "Red", (0, 0.1, -0.04), (0.06, 0.09, 0.14), (-35, 0, 0)),
    ]),
    # --- page 3 -----------------------------------------------------------
    ("head19", "crown", [
        P("Cylinder", "Gold", (0, -0.035, 0), (0.32, 0.05, 0.32)),
    ] + ring("Pyramid", "Gold", 5, 0.14, 0.055, 0.08, scale=(0.08, 0.1, 0.04))
      + ring("Sphere", "Ruby", 5, 0.162, -0.035, 0.045, phase=math.pi / 5)),
    ("head20", "halo", ring("Sphere", "Glow", 20, 0.15, 0.11, 0.05)),
    ("head21", "samurai helmet", [
        P("Sphere", "DarkRed", (0, -0.08, 0), (0.39, 0.3, 0.39)),
        P("Cylinder", "Black", (0, -0.105, 0), (0.47, 0.02, 0.45), (-6, 0, 0)),
        P("Cube", "Gold", (-0.08, 0.08, 0.17), (0.03, 0.2, 0.02), (0, 0, 35)),
        P("Cube", "Gold", (0.08, 0.08, 0.17), (0.03, 0.2, 0.02), (0, 0, -35)),
        P("Sphere", "Gold", (0, -0.02, 0.185), (0.06, 0.06, 0.03)),
    ]),
    ("head22", "space helmet", [
        P("Sphere", "White", (0, -0.17, 0), (0.48, 0.48, 0.48)),
        P("Sphere", "Navy", (0, -0.16, 0.08), (0.4, 0.3, 0.36)),
        P("Sphere", "Sky", (-0.05, -0.11, 0.21), (0.08, 0.05, 0.04)),
        P("Cylinder", "Steel", (0, -0.39, 0), (0.34, 0.03, 0.34)),
        P("Cylinder", "Red", (0.2, -0.06, -0.06), (0.02, 0.06, 0.02), (0, 0, -15)),
        P("Sphere", "Red", (0.215, 0.0, -0.06), (0.04, 0.04, 0.04)),
    ]),
    ("head23", "grad cap", [
        P("Cylinder", "Black", (0, -0.04, 0), (0.3, 0.05, 0.3)),
        P("Cube", "Black", (0, 0.02, 0), (0.42, 0.02, 0.42), (0, 45, 0)),
        P("Sphere", "Gold", (0, 0.035, 0), (0.035, 0.02, 0.035)),
        P("Cube", "Gold", (0.1, 0.03, 0.1), (0.015, 0.01, 0.2), (0, 45, 0)),
        P("Capsule", "Gold", (0.17, -0.03, 0.17), (0.03, 0.045, 0.03)),
    ]),
    ("head24", "devil horns", [
        P("Cylinder", "Black", (0, -0.08, 0), (0.35, 0.02, 0.35)),
        P("Cone", "Red", (-0.1, 0.02, 0.02), (0.07, 0.16, 0.07), (0, 0, 22)),
        P("Cone", "Red", (0.1, 0.02, 0.02), (0.07, 0.16, 0.07), (0, 0, -22)),
        P("Cone", "DarkRed", (-0.125, 0.09, 0.02), (0.04, 0.07, 0.04), (0, 0, 35)),
        P("Cone", "DarkRed", (0.125, 0.09, 0.02), (0.04, 0.07, 0.04), (0, 0, -35)),
    ]),
    ("head25", "flower crown", [
        P("Cylinder", "Leaf", (0, -0.05, 0), (0.33, 0.02, 0.33)),
    ] + ring("Sphere", "Pink", 4, 0.165, -0.04, 0.07)
      + ring("Sphere", "Yellow", 4, 0.165, -0.04, 0.065, phase=math.pi / 4)
      + ring("Sphere", "White", 8, 0.17, -0.02, 0.03, phase=math.pi / 8)),
    ("head26", "tiara", [
        P("Cylinder", "Steel", (0, -0.06, 0.01), (0.34, 0.02, 0.34)),
        P("Pyramid", "Steel", (0, 0.03, 0.172), (0.12, 0.16, 0.02)),
        P("Pyramid", "Steel", (-0.085, 0.0, 0.155), (0.08, 0.1, 0.02), (0, -30, 0)),
        P("Pyramid", "Steel", (0.085, 0.0, 0.155), (0.08, 0.1, 0.02), (0, 30, 0)),
        P("Sphere", "Pink", (0, 0.0, 0.185), (0.055, 0.065, 0.03)),
        P("Sphere", "Emerald", (-0.085, -0.03, 0.17), (0.04, 0.04, 0.025)),
        P("Sphere", "Emerald", (0.085, -0.03, 0.17), (0.04, 0.04, 0.025)),
    ]),
    ("head27", "unicorn horn", [
        P("Cylinder", "Pink", (0, -0.08, 0), (0.35, 0.02, 0.35)),
        P("Cone", "Gold", (0, 0.12, 0.07), (0.11, 0.36, 0.11), (14, 0, 0)),
        P("Cylinder", "White", (0, 0.02, 0.045), (0.11, 0.008, 0.11), (14, 0, 0)),
        P("Cylinder", "White", (0, 0.09, 0.062), (0.085, 0.008, 0.085), (14, 0, 0)),
        P("Capsule", "Purple", (0, -0.01, -0.1), (0.08, 0.09, 0.12), (-40, 0, 0)),
        P("Capsule", "Sky", (0, -0.07, -0.17), (0.08, 0.08, 0.1), (-70, 0, 0)),
        P("Capsule", "Pink", (0, -0.14, -0.19), (0.07, 0.07, 0.08), (-90, 0, 0)),
    ]),
]

# --- tiny ray tracer ---------------------------------------------------------


def quat_euler(ex, ey, ez):
    """The engine's Euler(x, y, z): qy * qx * qz, as a 3x3 matrix (rows)."""
    def rx(a):
        c, s = math.cos(a), math.sin(a)
        return [[1, 0, 0], [0, c, -s], [0, s, c]]

    def ry(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, 0, s], [0, 1, 0], [-s, 0, c]]

    def rz(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, -s, 0], [s, c, 0], [0, 0, 1]]
    return mat_mul(mat_mul(ry(math.radians(ey)), rx(math.radians(ex))), rz(math.radians(ez)))


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mat_vec(m, v):
    return (m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2])


def transpose(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def norm(v):
    L = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / L, v[1] / L, v[2] / L)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


EPS = 1e-7


def hit_unit(mesh, o, d):
    """Nearest t > 0 and local normal of a ray against a unit primitive."""
    best = None
    if mesh == "Cube":
        tmin, tmax, nmin = -1e30, 1e30, None
        for ax in range(3):
            if abs(d[ax]) < EPS:
                if abs(o[ax]) > 0.5:
                    return None
                continue
            t1 = (-0.5 - o[ax]) / d[ax]
            t2 = (0.5 - o[ax]) / d[ax]
            n1 = [0, 0, 0]
            n1[ax] = -1 if t1 < t2 else 1
            if t1 > t2:
                t1, t2 = t2, t1
            if t1 > tmin:
                tmin, nmin = t1, tuple(n1)
            tmax = min(tmax, t2)
            if tmin > tmax:
                return None
        if tmin > EPS and nmin:
            return tmin, nmin
        return None
    if mesh == "Sphere":
        b = dot(o, d)
        c = dot(o, o) - 0.25
        a = dot(d, d)
        disc = b * b - a * c
        if disc < 0:
            return None
        t = (-b - math.sqrt(disc)) / a
        if t <= EPS:
            return None
        p = (o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t)
        return t, p
    if mesh in ("Cylinder", "Capsule"):
        half = 1.0 if mesh == "Cylinder" else 0.5
        a = d[0] * d[0] + d[2] * d[2]
        cands = []
        if a > EPS:
            b = o[0] * d[0] + o[2] * d[2]
            c = o[0] * o[0] + o[2] * o[2] - 0.25
            disc = b * b - a * c
            if disc >= 0:
                t = (-b - math.sqrt(disc)) / a
                y = o[1] + d[1] * t
                if t > EPS and -half <= y <= half:
                    p = (o[0] + d[0] * t, 0, o[2] + d[2] * t)
                    cands.append((t, (p[0], 0.0, p[2])))
        if mesh == "Cylinder":
            for cap in (-1.0, 1.0):
                if abs(d[1]) > EPS:
                    t = (cap - o[1]) / d[1]
                    if t > EPS:
                        x, z = o[0] + d[0] * t, o[2] + d[2] * t
                        if x * x + z * z <= 0.25:
                            cands.append((t, (0.0, cap, 0.0)))
        else:
            for cy in (-0.5, 0.5):
                oc = (o[0], o[1] - cy, o[2])
                b = dot(oc, d)
                c = dot(oc, oc) - 0.25
                aa = dot(d, d)
                disc = b * b - aa * c
                if disc >= 0:
                    t = (-b - math.sqrt(disc)) / aa
                    y = o[1] + d[1] * t
                    if t > EPS and ((cy > 0 and y >= cy) or (cy < 0 and y <= cy)):
                        p = (o[0] + d[0] * t, y - cy, o[2] + d[2] * t)
                        cands.append((t, p))
        return min(cands) if cands else None
    if mesh == "Cone":
        # Apex (0, 0.5, 0), base radius 0.5 at y -0.5: x^2 + z^2 = (0.5 - y)^2 / 4.
        k = 0.25
        oy = 0.5 - o[1]
        a = d[0] * d[0] + d[2] * d[2] - k * d[1] * d[1]
        b = o[0] * d[0] + o[2] * d[2] + k * oy * d[1]
        c = o[0] * o[0] + o[2] * o[2] - k * oy * oy
        cands = []
        if abs(a) > EPS:
            disc = b * b - a * c
            if disc >= 0:
                s = math.sqrt(disc)
                for t in ((-b - s) / a, (-b + s) / a):
                    y = o[1] + d[1] * t
                    if t > EPS and -0.5 <= y <= 0.5:
                        x, z = o[0] + d[0] * t, o[2] + d[2] * t
                        r = math.hypot(x, z) or 1.0
                        cands.append((t, (x / r, 0.5, z / r)))
        if abs(d[1]) > EPS:
            t = (-0.5 - o[1]) / d[1]
            x, z = o[0] + d[0] * t, o[2] + d[2] * t
            if t > EPS and x * x + z * z <= 0.25:
                cands.append((t, (0.0, -1.0, 0.0)))
        return min(cands) if cands else None
    if mesh == "Pyramid":
        planes = [((0, -1, 0), 0.5)]
        for nx, nz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = norm((nx, 0.5, nz))
            planes.append((n, dot(n, (0, 0.5, 0))))
        tmin, tmax, nbest = -1e30, 1e30, None
        for n, off in planes:
            dn = dot(n, d)
            on = dot(n, o) - off
            if abs(dn) < EPS:
                if on > 0:
                    return None
                continue
            t = -on / dn
            if dn < 0:
                if t > tmin:
                    tmin, nbest = t, n
            else:
                tmax = min(tmax, t)
            if tmin > tmax:
                return None
        if tmin > EPS and nbest:
            return tmin, nbest
        return None
    raise ValueError(mesh)


class Part:
    def __init__(self, mesh, color, smooth, emission, pos, rot, scale):
        self.mesh = mesh
        self.color = color
        self.smooth = smooth
        self.emission = emission
        self.pos = pos
        self.R = quat_euler(*rot)
        self.Rt = transpose(self.R)
        self.scale = scale
        hy = 1.0 if mesh in ("Cylinder", "Capsule") else 0.5
        self.half = (0.5 * scale[0], hy * scale[1], 0.5 * scale[2])
        self.radius = math.sqrt(sum(h * h for h in self.half))

    def corners(self):
        for sx in (-1, 1):
            for sy in (-1, 1):
                for sz in (-1, 1):
                    c = mat_vec(self.R, (sx * self.half[0], sy * self.half[1], sz * self.half[2]))
                    yield (c[0] + self.pos[0], c[1] + self.pos[1], c[2] + self.pos[2])

    def hit(self, o, d):
        lo = mat_vec(self.Rt, (o[0] - self.pos[0], o[1] - self.pos[1], o[2] - self.pos[2]))
        ld = mat_vec(self.Rt, d)
        lo = (lo[0] / self.scale[0], lo[1] / self.scale[1], lo[2] / self.scale[2])
        ld = (ld[0] / self.scale[0], ld[1] / self.scale[1], ld[2] / self.scale[2])
        h = hit_unit(self.mesh, lo, ld)
        if not h:
            return None
        t, n = h
        n = (n[0] / self.scale[0], n[1] / self.scale[1], n[2] / self.scale[2])
        return t, norm(mat_vec(self.R, n))


def scene_parts(item_parts, materials):
    parts = []
    # The hero's head, for scale: skin sphere and two eyes.
    parts.append(Part("Sphere", SKIN, 0.2, (0, 0, 0), (0, -0.17, 0), (0, 0, 0), (0.34, 0.34, 0.34)))
    for ex in (-0.055, 0.055):
        parts.append(Part("Sphere", EYE, 0.6, (0, 0, 0), (ex, -0.17, 0.158), (0, 0, 0), (0.04, 0.055, 0.03)))
    for p in item_parts:
        m = materials[p["mat"]]
        em = raster.hex_rgb(m.get("emission", "#000000"))[:3]
        parts.append(Part(p["mesh"], raster.hex_rgb(m["color"]), m.get("smoothness", 0.2), em,
                          p["pos"], p["rot"], p["scale"]))
    return parts


def render(parts, size, yaw=-28.0, pitch=16.0):
    """Orthographic view from the front, turned by yaw and tilted down by pitch."""
    view = mat_mul(quat_euler(0, yaw, 0), quat_euler(-pitch, 0, 0))  # camera -> world
    fwd = mat_vec(view, (0, 0, -1))
    right = mat_vec(view, (-1, 0, 0))
    up = mat_vec(view, (0, 1, 0))
    # Fit the whole model.
    lo_x = lo_y = 1e9
    hi_x = hi_y = -1e9
    for p in parts:
        for c in p.corners():
            cx, cy = dot(c, right), dot(c, up)
            lo_x, hi_x = min(lo_x, cx), max(hi_x, cx)
            lo_y, hi_y = min(lo_y, cy), max(hi_y, cy)
    # Boxes around round parts overshoot a little: 1.02 is margin enough.
    span = max(hi_x - lo_x, hi_y - lo_y, 0.5) * 1.02
    mx, my = (lo_x + hi_x) / 2, (lo_y + hi_y) / 2
    light = norm(mat_vec(view, (-0.5, 0.75, 0.6)))
    eye_dir = (-fwd[0], -fwd[1], -fwd[2])
    half = norm((light[0] + eye_dir[0], light[1] + eye_dir[1], light[2] + eye_dir[2]))
    img = raster.Img(size, size)
    screen = [(p, dot(p.pos, right), dot(p.pos, up)) for p in parts]
    for py in range(size):
        sy = my + (0.5 - (py + 0.5) / size) * span
        for px in range(size):
            sx = mx + ((px + 0.5) / size - 0.5) * span
            o = (right[0] * sx + up[0] * sy - fwd[0] * 3, right[1] * sx + up[1] * sy - fwd[1] * 3,
                 right[2] * sx + up[2] * sy - fwd[2] * 3)
            best = None
            for p, cx, cy in screen:
                if abs(sx - cx) > p.radius or abs(sy - cy) > p.radius:
                    continue
                h = p.hit(o, fwd)
                if h and (best is None or h[0] < best[0]):
                    best = (h[0], h[1], p)
            if not best:
                continue
            _, n, p = best
            lam = max(0.0, dot(n, light))
            rim = (1.0 - max(0.0, dot(n, eye_dir))) ** 3
            spec = max(0.0, dot(n, half)) ** (8 + 60 * p.smooth) * (0.15 + 0.75 * p.smooth)
            k = 0.48 + 0.62 * lam
            r, g, b = (min(1.0, c * k + spec + 0.12 * rim + e) for c, e in zip(p.color[:3], p.emission))
            img.over(py * size + px, r, g, b, 1.0)
    return img


def downsample(img, f):
    out = raster.Img(img.w // f, img.h // f)
    for y in range(out.h):
        for x in range(out.w):
            sr = sg = sb = sa = 0.0
            for dy in range(f):
                for dx in range(f):
                    r, g, b, a = img.get(x * f + dx, y * f + dy)
                    sr += r * a
                    sg += g * a
                    sb += b * a
                    sa += a
            i = y * out.w + x
            if sa > 0:
                out.r[i], out.g[i], out.b[i] = sr / sa, sg / sa, sb / sa
                out.a[i] = sa / (f * f)
    return out


def burst(size):
    """A golden burst with rays, behind the reward icon."""
    img = raster.Img(size, size)
    c = size / 2
    glow_in = raster.hex_rgb("#fff6c2", 0.95)
    glow_out = raster.hex_rgb("#ffb52e", 0.0)
    img.draw(raster.circle(c, c, c), raster.radial(c, c, c, glow_in, glow_out))
    for k in range(12):
        a0 = 2 * math.pi * k / 12
        pts = [(c, c), (c + math.cos(a0 - 0.11) * c, c + math.sin(a0 - 0.11) * c),
               (c + math.cos(a0 + 0.11) * c, c + math.sin(a0 + 0.11) * c)]
        img.draw(raster.polygon(pts), raster.radial(c, c, c, raster.hex_rgb("#ffe066", 0.55),
                                                     raster.hex_rgb("#ffc22e", 0.0)))
    return img


# --- writers -----------------------------------------------------------------


def round4(v):
    return round(v, 4)


def item_prefab(name, parts):
    children = []
    for i, p in enumerate(parts):
        node = {"name": f"{p['mesh']}{i}", "position": [round4(v) for v in p["pos"]]}
        if any(p["rot"]):
            node["rotation"] = [round4(v) for v in p["rot"]]
        node["scale"] = [round4(v) for v in p["scale"]]
        node["components"] = [
            {"type": "MeshFilter", "mesh": p["mesh"]},
            {"type": "MeshRenderer", "materials": [f"outfits/{p['mat']}"], "castShadows": False},
        ]
        children.append(node)
    return {"name": name, "children": children}


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=2, ensure_ascii=False)
        f.write("\n")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    opts = dict(a[2:].split("=", 1) for a in sys.argv[1:] if a.startswith("--") and "=" in a)
    assets = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "assets")
    only = set(opts["only"].split(",")) if "only" in opts else None

    for name, doc in MATERIALS.items():
        write_json(os.path.join(assets, "materials", "outfits", f"{name}.json"), doc)

    names = [c[0] for c in CATALOGUE]
    assert len(names) == 27 and len(set(names)) == 27
    assert all(len(n) <= 6 and "+" not in n for n in names)
    slot = {
        "name": "HeadHolderSlot",
        "components": [{"type": "HeadHolderSlot"}],
        "children": [{"prefab": f"prefabs/outfits/{n}", "active": False} for n in names],
    }
    write_json(os.path.join(assets, "prefabs", "outfits", "HeadHolderSlot.json"), slot)

    tiles = []
    for name, label, parts in CATALOGUE:
        write_json(os.path.join(assets, "prefabs", "outfits", f"{name}.json"), item_prefab(name, parts))
        if only and name not in only:
            continue
        big = render(scene_parts(parts, MATERIALS), 320)
        icon = downsample(big, 2)
        icon.outline(3.0, raster.hex_rgb("#2b2230", 0.9))
        out = os.path.join(assets, "Images", "outfits")
        os.makedirs(out, exist_ok=True)
        icon.save(os.path.join(out, f"{name}.png"))
        reward = burst(224)
        reward.blit(icon, 32, 30)
        out = os.path.join(assets, "Images", "IconOutfit")
        os.makedirs(out, exist_ok=True)
        reward.save(os.path.join(out, f"{name}.png"))
        tiles.append(icon)
        print(f"{name}: {label}")

    if "sheet" in opts and tiles:
        cols = 9
        rows = (len(tiles) + cols - 1) // cols
        sheet = raster.Img(cols * 160, rows * 160)
        sheet.fill(lambda x, y: -1.0, raster.hex_rgb("#cfe3f7"))
        for k, t in enumerate(tiles):
            sheet.blit(t, (k % cols) * 160, (k // cols) * 160)
        sheet.save(opts["sheet"])


if __name__ == "__main__":
    main()
