#!/usr/bin/env python3
"""Writes the level content prefabs from the compact descriptions below.

Out come assets/modules/{jump,ordinary,speed,bonus}/*.json, the handmade levels
assets/prefabs/levels/Level*.json, their enemy lists assets/LevelConfig/Level*.json,
the castles assets/prefabs/castles/*.json, the track base prefabs
assets/prefabs/track/*.json, the level root, the design notes
assets/modules/README.md and the viewer scene assets/scenes/modules.json; then
tools/make_bonus.py writes the defence levels and the final bonus.

The written JSON files are what designers edit; this script is a convenience
for laying out many similar modules. Running it again overwrites them, so edit
the descriptions here when you mean to keep working from the script.

Coordinates: +z is the running direction, x across the track. A module's root
is its centre; its content spans z = -L*6.25/2 .. +L*6.25/2 (L = lenght in
boxes). Descriptions place things in boxes from the module's start ("b") and in
world units across the track ("x"); the crowd can reach |x| <= 7.

Usage: tools/make_modules.py [--assets DIR] [--viewer NAME,NAME,... --out FILE]
"""

import argparse
import json
import math
import os
import random

BOX = 6.25
TRACK_HALF = 8.0  # the running surface is 16 wide
REACH = 7.0  # outermost x a soldier's centre reaches
SOLDIER_GAP = 1.1  # neighbours closer than 1.2 join as a chain

# ---------------------------------------------------------------------------
# JSON writing: objects indented, short arrays of numbers on one line.


def r(v):
    """Rounds a float for the files (3 decimals, no -0)."""
    v = round(float(v), 3)
    if v == 0:
        v = 0.0
    return int(v) if v == int(v) else v


def dumps(value, indent=0):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {dumps(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(isinstance(x, (int, float, str, bool)) for x in value) and len(value) <= 8:
            return "[" + ", ".join(json.dumps(x) for x in value) + "]"
        if not value:
            return "[]"
        items = [pad + "  " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(value, float):
        return json.dumps(r(value))
    return json.dumps(value)


ASSETS = "assets"
WRITTEN = []


def write(rel, doc):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(doc) + "\n")
    WRITTEN.append(rel)


# ---------------------------------------------------------------------------
# Node helpers.


def vec(*v):
    return [r(x) for x in v]


def placed(n, pos, rot, scale, extra):
    """Adds the node keys (any extra ones first) and the transform to `n`."""
    n.update(extra)
    if pos is not None:
        n["position"] = vec(*pos)
    if rot is not None:
        n["rotation"] = vec(*rot)
    if scale is not None:
        n["scale"] = r(scale) if isinstance(scale, (int, float)) else vec(*scale)
    return n


def node(name, pos=None, rot=None, scale=None, components=None, children=None, **extra):
    n = placed({"name": name}, pos, rot, scale, extra)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def nest(prefab, name=None, pos=None, rot=None, scale=None, **extra):
    n = {"prefab": prefab}
    if name:
        n["name"] = name
    return placed(n, pos, rot, scale, extra)


def mesh(name, shape, material, pos=None, rot=None, scale=None, **extra):
    comps = [{"type": "MeshFilter", "mesh": shape}, {"type": "MeshRenderer", "materials": [material]}]
    return node(name, pos, rot, scale, comps, **extra)


def box_collider(size, center=(0, 0, 0), trigger=False):
    return {"type": "BoxCollider", "isTrigger": trigger, "center": vec(*center), "size": vec(*size)}


# ---------------------------------------------------------------------------
# Materials.

MATERIALS = {
    # The running path: "TrackSand" is what every track surface wears (the
    # colour theme recolours it); Path* are its colour sources.
    "TrackSand": {"color": "#e6c88f", "smoothness": 0.05},
    "PathSand": {"color": "#e6c88f", "smoothness": 0.05},
    "PathStone": {"color": "#cfc9bd", "smoothness": 0.05},
    "PathClay": {"color": "#e2ad84", "smoothness": 0.05},
    "PathMoss": {"color": "#d3dcae", "smoothness": 0.05},
    # Fences: "Fence" is worn, Fence* are the sources paired with Path*.
    "Fence": {"color": "#fbfaf5", "smoothness": 0.3},
    "FenceWhite": {"color": "#fbfaf5", "smoothness": 0.3},
    "FenceGrey": {"color": "#e4e1da", "smoothness": 0.3},
    "FenceCream": {"color": "#fff1d6", "smoothness": 0.3},
    "FenceSky": {"color": "#eef6ff", "smoothness": 0.3},
    "FenceCap": {"color": "#d8d4cb", "smoothness": 0.3},
    "Grass": {"color": "#78c04e", "smoothness": 0.02},
    # Soft shade laid over the track (joints, the edges by the fences); see-through,
    # so it darkens whatever colour the theme gives the track.
    "TrackShade": {"color": "#5a3c1424", "smoothness": 0.0, "transparent": True},
    "GrassDark": {"color": "#74bd4c", "smoothness": 0.02},
    "TreeTrunk": {"color": "#8b5e3c", "smoothness": 0.1},
    "Leaves": {"color": "#4fae3f", "smoothness": 0.1},
    "LeavesLight": {"color": "#7dcc4c", "smoothness": 0.1},
    "Pine": {"color": "#3a9a52", "smoothness": 0.1},
    "Rock": {"color": "#9d978c", "smoothness": 0.15},
    "Sandbag": {"color": "#b9a57c", "smoothness": 0.05},
    # Paint on the track: translucent so it takes the track's colour theme,
    # not a glowing seam where the start ground meets the first piece.
    "StartLine": {"color": "#ffffff99", "smoothness": 0.05, "transparent": True},
    "Banner": {"color": "#2f6fe0", "smoothness": 0.3},
    "CastleStone": {"color": "#c2bdb4", "smoothness": 0.12},
    "CastleStoneDark": {"color": "#9a958e", "smoothness": 0.12},
    "CastleRoof": {"color": "#d9503f", "smoothness": 0.25},
    "CastleGround": {"color": "#cdbd98", "smoothness": 0.05},
    "CastleWindow": {"color": "#3b3440", "smoothness": 0.4},
    "GateWood": {"color": "#8b5a2b", "smoothness": 0.15},
    "GateWoodDark": {"color": "#6e4320", "smoothness": 0.15},
    "GateIron": {"color": "#4b4b52", "smoothness": 0.6},
    "Flag": {"color": "#e53b3b", "smoothness": 0.2},
    "FlagPole": {"color": "#7a756d", "smoothness": 0.5},
    "KingRobe": {"color": "#7b3fc4", "smoothness": 0.3},
    "KingFur": {"color": "#f5f1ea", "smoothness": 0.1},
    "BossRed": {"color": "#8e1d1d", "smoothness": 0.35},
    "ChestWood": {"color": "#a0652f", "smoothness": 0.2},
    "Coin": {"color": "#f7c932", "smoothness": 0.8, "emission": "#302000"},
    "HazardMark": {"color": "#f08a24", "smoothness": 0.2},
}


def write_materials():
    for name, doc in MATERIALS.items():
        write(f"materials/{name}.json", doc)


# ---------------------------------------------------------------------------
# Track base prefabs (one box long; modules stretch them with scale z = L).


def write_track_bases():
    write("prefabs/track/TrackSegment.json", node(
        "TrackSegment", children=[
            mesh("Surface", "Cube", "TrackSand", pos=(0, -0.1, 0), scale=(16, 0.2, BOX)),
            mesh("EdgeL", "Cube", "TrackShade", pos=(-6.9, 0.003, 0), scale=(1.2, 0.006, BOX)),
            mesh("EdgeR", "Cube", "TrackShade", pos=(6.9, 0.003, 0), scale=(1.2, 0.006, BOX)),
        ]))
    # The marks of one box: a joint across the track at the box's start and a
    # fence post on each side; modules lay one per box.
    write("prefabs/track/BoxMarks.json", node(
        "BoxMarks", children=[
            mesh("Joint", "Cube", "TrackShade", pos=(0, 0.004, 0), scale=(14.6, 0.008, 0.16)),
            mesh("PostL", "Cube", "Fence", pos=(-TRACK_HALF, 0.5, 0), scale=(1.25, 1.0, 0.55)),
            mesh("PostR", "Cube", "Fence", pos=(TRACK_HALF, 0.5, 0), scale=(1.25, 1.0, 0.55)),
            mesh("CapL", "Cube", "FenceCap", pos=(-TRACK_HALF, 1.03, 0), scale=(1.35, 0.08, 0.65)),
            mesh("CapR", "Cube", "FenceCap", pos=(TRACK_HALF, 1.03, 0), scale=(1.35, 0.08, 0.65)),
        ]))
    write("prefabs/track/Fence.json", node(
        "Fence", children=[
            mesh("Rail", "Cube", "Fence", pos=(0, 0.35, 0), scale=(1, 0.7, BOX)),
            mesh("Cap", "Cube", "FenceCap", pos=(0, 0.72, 0), scale=(1.1, 0.08, BOX)),
        ]))
    write("prefabs/track/Grass.json", node(
        "Grass", children=[
            mesh("GrassL", "Cube", "Grass", pos=(-38, -0.12, 0), scale=(60, 0.2, BOX)),
            mesh("GrassR", "Cube", "Grass", pos=(38, -0.12, 0), scale=(60, 0.2, BOX)),
        ]))
    write("prefabs/track/Section.json", node(
        "Section", children=[
            nest("prefabs/track/TrackSegment"),
            nest("prefabs/track/Fence", "FenceL", pos=(-TRACK_HALF, 0, 0)),
            nest("prefabs/track/Fence", "FenceR", pos=(TRACK_HALF, 0, 0)),
            nest("prefabs/track/Grass"),
        ]))
    # Decoration on the grass outside the fences.
    write("prefabs/track/Tree.json", node(
        "Tree", children=[
            mesh("Trunk", "Cylinder", "TreeTrunk", pos=(0, 0.9, 0), scale=(0.45, 0.9, 0.45)),
            mesh("Crown", "Sphere", "Leaves", pos=(0, 2.6, 0), scale=(2.4, 2.2, 2.4)),
            mesh("CrownTop", "Sphere", "LeavesLight", pos=(0.35, 3.4, -0.2), scale=(1.5, 1.4, 1.5)),
        ]))
    write("prefabs/track/Pine.json", node(
        "Pine", children=[
            mesh("Trunk", "Cylinder", "TreeTrunk", pos=(0, 0.6, 0), scale=(0.4, 0.6, 0.4)),
            mesh("Lower", "Cone", "Pine", pos=(0, 2.0, 0), scale=(2.6, 2.2, 2.6)),
            mesh("Upper", "Cone", "Pine", pos=(0, 3.4, 0), scale=(1.8, 1.9, 1.8)),
        ]))
    write("prefabs/track/Bush.json", node(
        "Bush", children=[
            mesh("Ball1", "Sphere", "LeavesLight", pos=(0, 0.45, 0), scale=(1.4, 1.0, 1.3)),
            mesh("Ball2", "Sphere", "Leaves", pos=(0.7, 0.35, 0.2), scale=(1.0, 0.8, 1.0)),
        ]))
    write("prefabs/track/Rock.json", node(
        "Rock", children=[
            mesh("Stone", "Pyramid", "Rock", pos=(0, 0.35, 0), rot=(0, 20, 0), scale=(1.6, 0.9, 1.3)),
            mesh("Pebble", "Pyramid", "Rock", pos=(0.9, 0.2, 0.4), rot=(0, 65, 0), scale=(0.7, 0.5, 0.6)),
        ]))


DECOR_KINDS = [("prefabs/track/Tree", 4), ("prefabs/track/Pine", 3), ("prefabs/track/Bush", 3),
               ("prefabs/track/Rock", 2)]


def decor(seed, length, density=1.2, min_x=10.5):
    """Trees, bushes and rocks on both sides, the same every run for one seed."""
    rng = random.Random(seed)
    half = length * BOX / 2
    items = []
    count = max(2, int(length * density))
    kinds = [k for k, w in DECOR_KINDS for _ in range(w)]
    for side in (-1, 1):
        for i in range(count):
            kind = rng.choice(kinds)
            x = side * rng.uniform(min_x, min_x + 23.5)
            z = -half + (i + rng.uniform(0.1, 0.9)) * (2 * half / count)
            s = rng.uniform(0.8, 1.35)
            items.append(nest(kind, pos=(x, 0, z), rot=(0, rng.uniform(0, 360), 0), scale=s))
    return node("Decor", children=items)


def ground(length, z=0.0, name="Ground"):
    """The track, fences and grass for `length` boxes centred on z, with the box marks."""
    half = length * BOX / 2
    marks = [nest("prefabs/track/BoxMarks", pos=(0, 0, -half + i * BOX)) for i in range(length)]
    return node(name, pos=(0, 0, z), children=[
        nest("prefabs/track/Section", "Section", scale=(1, 1, length)),
        node("Marks", children=marks)])


# ---------------------------------------------------------------------------
# Neutral groups.


def group_positions(n, cx, cz):
    """n soldiers packed around (cx, cz): rows across the track, odd rows offset."""
    cols = max(2, min(6, round(math.sqrt(n * 1.3))))
    rows = math.ceil(n / cols)
    pts = []
    for i in range(n):
        row, col = divmod(i, cols)
        in_row = min(cols, n - row * cols)
        x = (col - (in_row - 1) / 2) * SOLDIER_GAP + (0.3 if row % 2 else 0.0)
        z = (row - (rows - 1) / 2) * SOLDIER_GAP * 0.95
        pts.append((cx + x, cz + z))
    # A little jitter so a group reads as people standing around, not a grid.
    rng = random.Random(f"{n}:{cx}:{cz}")
    pts = [(x + rng.uniform(-0.1, 0.1), z + rng.uniform(-0.1, 0.1)) for x, z in pts]
    # Keep the whole group within reach of the crowd.
    lo = min(p[0] for p in pts)
    hi = max(p[0] for p in pts)
    shift = 0.0
    if hi > REACH - 0.3:
        shift = REACH - 0.3 - hi
    if lo + shift < -REACH + 0.3:
        shift = -REACH + 0.3 - lo
    return [(x + shift, z) for x, z in pts]


def neutral_group(name, n, cx, cz):
    soldiers = [nest("prefabs/NeutralSoldier", pos=(x, 0, z), rot=(0, 180, 0))
                for x, z in group_positions(n, cx, cz)]
    return node(name, children=soldiers)


# ---------------------------------------------------------------------------
# What acts on the crowd: obstacles, pads, trap buttons, coins.
#
# A module lists its hazards as Hz(kind, x, b, ...): `x` across the track and
# `b` in boxes from the module's start say where the kind's prefab goes (what
# x means for each kind is in PLACERS below); keyword settings become field
# overrides of the prefab's behaviour. Each hazard becomes one child of the
# module's "Obstacles" node, named "<n>_<kind>"; a trap button names the
# hazards it drives by their number. Gunmen wait for their prefab: they stay
# empty markers under "HazardSlots".

OB = "prefabs/obstacles/"
JUMP_FLIGHT = 13.4  # units a soldier flies from a jump pad at the running speed
PAD_TAKEOFF = 0.6  # the pad's trigger sits at its far edge


def fields(path, component, **values):
    return {"path": path, "component": component, "fields": values}


class Hz:
    def __init__(self, kind, x=0.0, b=0.0, note="", **opts):
        self.kind = kind
        self.x = x
        self.b = b
        self.note = note
        self.opts = opts


def _long_box(h, z):
    # x: the beam's centre at rest; it slides 5 to the left and back.
    return nest(OB + "MovingLongBox", pos=(h.x, 0, z), overrides=[fields(
        "", "Obstacle1_MovingLongBox", moving=True, movingTime=h.opts.get("movingTime", 2.0))])


def _panel(h, z):
    # x < 0: the spiked wall waits outside the left fence and sweeps 12 in; x > 0 the right.
    left = h.x < 0
    return nest(OB + "MovingPanel", pos=(-9 if left else 9, 0, z), overrides=[fields(
        "", "Obstacle1_MovingPanel", horizontalMove=True, movingFromLeft=left)])


def _crusher(h, z):
    return nest(OB + "MovingPanelVertical", pos=(h.x, 10, z), overrides=[fields(
        "", "Obstacle1_MovingPanel", horizontalMove=False, movingFromTop=True,
        verticalMovingTime=h.opts.get("verticalMovingTime", 1.2))])


def _bouncing_sphere(h, z):
    on_air = h.opts.get("initOnAir", True)
    return nest(OB + "MobileSphere", pos=(h.x, 12 if on_air else 0, z), overrides=[fields(
        "", "Obstacle2_MobileSphere", initOnAir=on_air)])


def _pulsing_sphere(h, z):
    return nest(OB + "ImmobileSphere", pos=(h.x, 1.4, z))


def _springs(h, z):
    # Fixed to the fence on the side of x; punches in toward the centre.
    if h.x < 0:
        return nest(OB + "Springs", pos=(-8, 0, z))
    return nest(OB + "Springs", pos=(8, 0, z), rot=(0, 180, 0))


def _saw_lap(h, z):
    return nest(OB + "SawGoAround", pos=(h.x, 0, z))


def _saw(h, z):
    # x: where the saw starts; `to`: the other end of its run.
    to = h.opts["to"]
    return nest(OB + "SawHorizontal", pos=(0, 0, z), overrides=[{
        "path": "Saw", "position": vec(h.x, 0, 0), "component": "Obstacle5_Saw_Horizontal_Movement",
        "fields": {"moving": True, "moveFromLeft": to > h.x, "movementRange": r(abs(to - h.x))}}])


def _trap_saw(h, z):
    # Hidden at x 5.5; each press of its button runs it 11 to the left.
    return nest(OB + "SawManual", pos=(0, 0, z))


def _hammer(h, z):
    # x: where the head lands (|x| <= 2.5 keeps the post outside the fence).
    if h.x < 0:
        return nest(OB + "SlamHammer", pos=(h.x - 6.5, 0, z))
    return nest(OB + "SlamHammer", pos=(h.x + 6.5, 0, z), rot=(0, 180, 0))


def _axe(h, z):
    return nest(OB + "Axe", pos=(0, 0, z))


def _spike_wall(h, z):
    if h.x < 0:
        return nest(OB + "SpikeWallLeft", pos=(-6.7, 0, z))
    return nest(OB + "SpikeWallRight", pos=(6.7, 0, z))


def _stabbing(h, z):
    return nest(OB + "StabbingSpikes", pos=(h.x, 0, z), overrides=[fields(
        "Spikes", "Obstacle12_StabbingSpikes_Stab", stabbing=h.opts.get("stabbing", True))])


def _spike_pit(h, z):
    # x: the pit's centre at rest; it slides 7.5 to the left and back.
    return nest(OB + "SpikePit", pos=(h.x, 0, z), overrides=[fields(
        "", "Obstacle13_SpikePit", movingTime=h.opts.get("movingTime", 2.0))])


def _spike_gap(h, z):
    # Pits that stay put (their slide switched off), side by side from x_from to
    # x_to, in `rows` rows 4.5 apart: a gap of spikes to jump.
    x_from, x_to = h.opts.get("x_from", -8.0), h.opts.get("x_to", 8.0)
    rows = h.opts.get("rows", 2)
    count = max(1, math.ceil((x_to - x_from) / 6.0 - 0.05))
    step = (x_to - x_from - 6.0) / (count - 1) if count > 1 else 0.0
    pits = []
    for row in range(rows):
        dz = (row - (rows - 1) / 2) * 4.5
        for i in range(count):
            x = x_from + 3.0 + i * step if count > 1 else (x_from + x_to) / 2
            pits.append(nest(OB + "SpikePit", f"Pit{row + 1}_{i + 1}", pos=(x, 0, dz), overrides=[
                fields("", "Obstacle13_SpikePit", enabled=False)]))
    return node("", pos=(0, 0, z), children=pits)


def _barrier(h, z):
    return nest(OB + "SpikeBarrierOpen", pos=(0, 0, z))


def _spin_barrier(h, z):
    # The bar rests level, so at full length (15) it closes the track for all but
    # a moment of each turn; `reach` (half its length) shortens it and leaves the
    # lanes beyond open. The floor slot under it follows.
    reach = h.opts.get("reach", 7.5)
    if reach == 7.5:
        return nest(OB + "SpikeBarrierSpin", pos=(h.x, 0, z))
    k = reach / 7.5
    return nest(OB + "SpikeBarrierSpin", pos=(h.x, 0, z), overrides=[
        {"path": "Bar", "scale": r(k)}, {"path": "Slot", "scale": vec(16 * k, 0.04, 0.8)}])


def _roller(h, z):
    # Rolls from z + 5 toward the crowd to z - 5, sinks, returns hidden, rises.
    return nest(OB + "RollingSpikeCylinder", pos=(h.x, 0, z))


def _spinner(h, z):
    return nest(OB + "SpinningBar", pos=(h.x, 0, z), overrides=[fields(
        "Bar", "Obstacle_SelfSpinner", timePerRound=h.opts.get("timePerRound", 2.6))])


def _sliding_spikes(h, z):
    # x: the block's centre at rest; it slides `movingRange` to the left and back.
    return nest(OB + "SlidingSpikes", pos=(h.x, 0, z), overrides=[fields(
        "", "Obstacle_XMovement", moving=True, movingRange=h.opts.get("movingRange", 8),
        movingTime=h.opts.get("movingTime", 1.5), stallTime=h.opts.get("stallTime", 0.4))])


def _crates(h, z):
    return nest(OB + "FragileBlocks", pos=(h.x, 0, z))


def _jail(h, z):
    return nest(OB + "Jail", pos=(h.x, 0, z))


def _wall(h, z):
    width = h.opts.get("width", 9.0)
    return nest(OB + "DestroyableWall", pos=(h.x, 0, z), scale=(width / 9.0, 1, 1))


def _floor_trap(h, z):
    # x: the spike field's centre; its own button lies 9 before it, 4.5 to the left.
    return nest(OB + "SpikeFloorTrap", pos=(h.x, 0, z))


def _gunman(h, z):
    # Turned to face the crowd: its detector, 12 before it, starts the gun fight.
    return nest("prefabs/battle/EnemyGunman", pos=(h.x, 0, z), rot=(0, 180, 0))


def _speed_pad(h, z):
    return nest("prefabs/pads/SpeedPad", pos=(h.x, 0, z))


def _jump_pads(h, z):
    pads = [nest("prefabs/pads/JumpPad", f"Pad{i + 1}", pos=(x, 0, 0))
            for i, x in enumerate(h.opts["xs"])]
    return node("", pos=(0, 0, z), children=pads)


def _coins(h, z, module):
    # A row from (x, b) to (x2, b2), `count` coins.
    x2, b2, count = h.opts.get("x2", h.x), h.opts["b2"], h.opts["count"]
    coins = []
    for i in range(count):
        t = i / (count - 1) if count > 1 else 0.0
        cx = h.x + (x2 - h.x) * t
        cz = module.z(h.b + (b2 - h.b) * t)
        coins.append(nest("prefabs/pickups/Coin", f"Coin{i + 1}", pos=(cx, 0, cz - z)))
    return node("", pos=(0, 0, z), children=coins)


PLACERS = {
    "LongBox": _long_box, "Panel": _panel, "Crusher": _crusher,
    "BouncingSphere": _bouncing_sphere, "PulsingSphere": _pulsing_sphere, "Springs": _springs,
    "SawLap": _saw_lap, "Saw": _saw, "TrapSaw": _trap_saw, "Hammer": _hammer, "Axe": _axe,
    "SpikeWall": _spike_wall, "StabbingSpikes": _stabbing, "SpikePit": _spike_pit,
    "SpikeGap": _spike_gap, "Barrier": _barrier, "SpinBarrier": _spin_barrier, "Roller": _roller,
    "Spinner": _spinner, "SlidingSpikes": _sliding_spikes, "Crates": _crates, "Jail": _jail,
    "Wall": _wall, "FloorTrap": _floor_trap, "Gunman": _gunman, "SpeedPad": _speed_pad, "JumpPads": _jump_pads,
}

# The part of a trap element's prefab that a script-driven button drives.
TRAP_PART = {"Barrier": "Barrier", "TrapSaw": "Saw", "StabbingSpikes": "Spikes"}

# What each kind brings onto the track, for the inventory in the README.
USES = {
    "LongBox": "`Obstacle1_MovingLongBox`", "Panel": "`Obstacle1_MovingPanel` (sweeping wall)",
    "Crusher": "`Obstacle1_MovingPanel` (crusher)", "BouncingSphere": "`Obstacle2_MobileSphere`",
    "PulsingSphere": "`Obstacle3_ImmobileSphere`", "Springs": "`Obstacle4_Springs_Bounce`",
    "SawLap": "`Obstacle5_Saw_GoAround`", "Saw": "`Obstacle5_Saw_Horizontal_Movement`",
    "TrapSaw": "`Obstacle5_Saw_ManualTrigger`", "Hammer": "`Obstacle8_SlamHammer`",
    "Axe": "`Obstacle9_Axe`", "SpikeWall": "`Obstacle11_SpikeWall_Stab`",
    "StabbingSpikes": "`Obstacle12_StabbingSpikes_Stab`", "SpikePit": "`Obstacle13_SpikePit`",
    "SpikeGap": "spike gap (still `SpikePit`s)", "Barrier": "`Obstacle15_SpikeBarrier_Open`",
    "SpinBarrier": "`Obstacle15_SpikeBarrier_Spin`",
    "Roller": "`Obstacle16_RollingSpikeCylinder_Movement`", "Spinner": "`Obstacle_SelfSpinner`",
    "SlidingSpikes": "`Obstacle_XMovement`", "Crates": "`Obstacle17_FragileObstacle`",
    "Jail": "`Obstacle_Jail`", "Wall": "destroyable wall", "FloorTrap": "trap button (animator)",
    "SpeedPad": "speed pad", "JumpPads": "jump pad", "Button": "trap button (script)",
    "Coins": "coins", "Gunman": "enemy gunman",
}


def jump_gap(b, xs, note="", x_from=-8.0, x_to=8.0):
    """Jump pads at box b (x of each pad) and the gap of spikes they clear."""
    gap_b = b + (PAD_TAKEOFF + JUMP_FLIGHT / 2) / BOX
    return [Hz("JumpPads", 0, b, note, xs=xs),
            Hz("SpikeGap", 0, round(gap_b, 2), "", x_from=x_from, x_to=x_to)]


def hazard_line(h, i):
    where = f"x {h.x}, box {h.b}"
    if h.kind == "JumpPads":
        where = f"x {', '.join(str(x) for x in h.opts['xs'])}, box {h.b}"
    elif h.kind == "Coins":
        where = f"{h.opts['count']} from x {h.x}, box {h.b} to x {h.opts.get('x2', h.x)}, " \
                f"box {h.opts['b2']}"
    elif h.kind == "Button":
        where += f" — drives {', '.join(str(t) for t in h.opts['drives'])}"
    settings = {k: v for k, v in h.opts.items()
                if k not in ("xs", "x2", "b2", "count", "drives", "prisoners")}
    extra = ", ".join(f"{k} {v}" for k, v in settings.items())
    text = f"{i}. {h.kind} ({USES[h.kind]}) at {where}"
    if extra:
        text += f"; {extra}"
    if h.note:
        text += f" — {h.note}"
    return text


# ---------------------------------------------------------------------------
# Modules.

KIND_TYPE = {"jump": 1, "ordinary": 2, "speed": 3, "bonus": 2}


class Module:
    def __init__(self, name, kind, length, hard, groups, hazards, anchor=None, over_begin=False,
                 empty_end=True, note=""):
        self.name = name
        self.kind = kind
        self.length = length
        self.hard = hard
        self.groups = groups  # (count, x, box)
        self.hazards = [h for item in hazards for h in (item if isinstance(item, list) else [item])]
        self.anchor = anchor  # (x, box) or None
        self.over_begin = over_begin
        self.empty_end = empty_end
        self.note = note

    def z(self, b):
        return (b - self.length / 2) * BOX

    def hazard_name(self, i):
        return f"{i + 1}_{self.hazards[i].kind}"

    def hazard_node(self, i):
        h = self.hazards[i]
        z = self.z(h.b)
        name = self.hazard_name(i)
        if h.kind == "Coins":
            n = _coins(h, z, self)
        elif h.kind == "Button":
            drives = [f"Obstacles/{self.hazard_name(t - 1)}/{TRAP_PART[self.hazards[t - 1].kind]}"
                      for t in h.opts["drives"]]
            n = nest("prefabs/TrapButton", pos=(h.x, 0, z), overrides=[fields(
                "", "TriggerButton", usingScript=True, trapElements=drives)])
        else:
            n = PLACERS[h.kind](h, z)
        head = {"prefab": n["prefab"]} if "prefab" in n else {}
        head["name"] = name
        return {**head, **{k: v for k, v in n.items() if k not in head}}

    def doc(self, pos_start=2, extra_children=()):
        comps = [{
            "component": "ItemMapModel", "type": KIND_TYPE[self.kind], "lenght": self.length,
            "isOverBegin": self.over_begin, "isEmptyEnd": self.empty_end, "hardlevel": self.hard,
            "posStart": pos_start,
        }]
        children = [ground(self.length), decor(self.name, self.length)]
        groups = [neutral_group(f"Group{i + 1}", n, x, self.z(b))
                  for i, (n, x, b) in enumerate(self.groups)]
        for i, h in enumerate(self.hazards):
            if h.kind == "Jail" and h.opts.get("prisoners"):
                groups.append(prisoners(f"Prisoners{i + 1}", h.opts["prisoners"], h.x, self.z(h.b)))
        if groups:
            children.append(node("Neutrals", children=groups))
        placed_nodes = [self.hazard_node(i) for i in range(len(self.hazards))]
        if placed_nodes:
            children.append(node("Obstacles", children=placed_nodes))
        if self.anchor:
            ax, ab = self.anchor
            children.append(node("ItemAnchor", pos=(ax, 0, self.z(ab))))
            comps[0]["itemAnchor"] = "ItemAnchor"
        children.extend(extra_children)
        return node(self.name, components=comps, children=children)

    def neutral_count(self):
        return sum(g[0] for g in self.groups) + sum(
            h.opts.get("prisoners", 0) for h in self.hazards if h.kind == "Jail")


def prisoners(name, n, cx, cz):
    """Up to nine neutrals inside a jail (its floor is 0.12 high, its walls 2.2 from the centre)."""
    pts = [((i % 3 - 1) * 1.05, (i // 3 - 1) * 1.05) for i in range(min(n, 9))]
    soldiers = [nest("prefabs/NeutralSoldier", pos=(cx + x, 0.12, cz + z), rot=(0, 180, 0))
                for x, z in pts]
    return node(name, children=soldiers)


# Difficulty 1: one slow obstacle or none, wide safe lanes, 2-3 groups of 4-10.
# Difficulty 2: two obstacles or one fast one, a coin row worth a risk, 6-12.
# Difficulty 3: a combination that needs steering; groups behind danger.
# Difficulty 4: end modules that test everything; big groups as the prize.
#
# Placement rules: the first hazard stands at least 1.5 boxes in (the camera
# shows it well ahead); a group keeps 1.5 units clear of every hazard's reach
# and never stands where a sweep passes; a jump pad's flight (13.4 units from
# its far edge) clears its gap of spikes; every module keeps a safe line.
#
# The order of each kind is the saved format (modules are saved by index in
# their kind's list): add new modules at the end of their kind.
MODULES = [
    # --- jump ---
    Module("Jump1_SpringHop", "jump", 6, 1,
           [(6, -3.5, 1.0), (8, 0.5, 4.9)],
           [jump_gap(2.0, [-4.7, 0, 4.7], "pads across the whole track"),
            Hz("Coins", 4.5, 4.5, b2=5.6, count=4, note="beside the landing group")],
           anchor=(4.5, 5.5),
           note="Jump pads across the track throw the crowd over a gap of spikes; the second "
                "group waits on the landing."),
    Module("Jump1_TwinPads", "jump", 6, 1,
           [(5, 0, 0.9), (8, 4.0, 4.8), (6, -4.0, 5.3)],
           [jump_gap(2.2, [-3.9, 3.9], "one pad per lane; the middle strip and the edges miss")],
           anchor=(-5.0, 3.8),
           note="A pad in each lane over a gap of spikes: split the crowd's line between them, or "
                "pick a side for its group."),
    Module("Jump2_SpikeGap", "jump", 7, 2,
           [(8, 3.0, 1.0), (10, -2.0, 5.4), (4, 5.0, 6.5)],
           [jump_gap(2.2, [-2.35, 2.35], "the middle two thirds only"),
            Hz("Coins", -2.0, 4.3, x2=4.5, b2=6.0, count=5, note="from the landing to the last group")],
           anchor=(-5.0, 6.4),
           note="Pads only in the middle of a gap that spans the track: a wide crowd loses its edges."),
    Module("Jump2_SawLanding", "jump", 7, 2,
           [(8, -3.0, 0.9), (10, 2.0, 4.3), (6, -4.0, 6.7)],
           [jump_gap(1.6, [-4.7, 0, 4.7]),
            Hz("Saw", -6.0, 5.6, "sweeps the far end", to=6.0)],
           anchor=(5.0, 3.2), empty_end=False,
           note="Jump, land and gather, then time the saw that runs across the far end."),
    Module("Jump3_DoubleJump", "jump", 8, 3,
           [(6, 3.0, 0.8), (10, 0, 4.1), (12, -2.0, 7.5)],
           [jump_gap(1.4, [-4.7, 0, 4.7]),
            jump_gap(5.0, [-4.7, -1.2], "the left half")],
           anchor=(-5.0, 7.2),
           note="Two gaps in a row; the middle group stands between them and the second pads only "
                "cover the left half."),
    Module("Jump3_AxeJump", "jump", 8, 3,
           [(8, 4.0, 0.9), (6, -4.5, 3.3), (12, -3.0, 7.1)],
           [Hz("Axe", 0, 2.0, "sweeps the whole width"),
            jump_gap(4.2, [-4.7, 0], "the left two thirds")],
           anchor=(3.0, 7.4),
           note="Pass the swinging axe, then take the left pads over the gap to reach the big group."),
    Module("Jump4_Gauntlet", "jump", 9, 4,
           [(10, 0, 0.6), (14, -3.5, 4.3), (18, 0, 8.6)],
           [jump_gap(1.5, [-4.7, 0, 4.7]),
            Hz("Button", -5.0, 5.0, "the group on the left leads onto it", drives=[4]),
            Hz("Barrier", 0, 7.9, "closes the track until the button lifts it"),
            Hz("Gunman", 5.5, 6.6, "shoots the passing crowd")],
           anchor=(4.0, 4.6), over_begin=True,
           note="End module: jump the gap, press the button on the left to lift the barrier, slip "
                "past the gunman; two big groups as the prize."),
    # --- ordinary ---
    Module("Ordinary1_OpenField", "ordinary", 6, 1,
           [(6, -4.0, 1.2), (8, 3.5, 3.0), (7, -1.0, 5.0)],
           [Hz("Coins", -4.0, 2.0, x2=3.5, b2=2.6, count=5, note="from the first group to the second")],
           anchor=(5.0, 5.2),
           note="No obstacle: steer left, right, centre."),
    Module("Ordinary1_SlidingBox", "ordinary", 6, 1,
           [(6, 3.0, 1.0), (8, -3.0, 4.4), (5, 4.0, 5.4)],
           [Hz("LongBox", 2.5, 2.8, "slides across the middle", movingTime=2.5)],
           anchor=(-5.0, 1.4),
           note="One slow sliding beam in the middle; go past on the side it has left."),
    Module("Ordinary1_SpinnerLane", "ordinary", 5, 1,
           [(4, 0, 0.9), (9, 3.0, 3.6), (5, -4.0, 4.4)],
           [Hz("Spinner", -3.5, 2.4, "sweeps the left half", timePerRound=3)],
           anchor=(4.5, 2.2),
           note="A slow spinning bar on the left; the right lane is safe."),
    Module("Ordinary1_SpikeStrip", "ordinary", 6, 1,
           [(7, 3.5, 1.0), (6, 4.0, 4.3), (9, -2.0, 5.4)],
           [Hz("SpikePit", 3.75, 2.8, "slides across the whole track", movingTime=3)],
           anchor=(-5.0, 4.4),
           note="A slow spike pit slides from side to side; cross behind it."),
    Module("Ordinary1_Zigzag", "ordinary", 7, 1,
           [(6, -4.5, 1.2), (8, 4.5, 3.3), (7, -3.5, 5.8)],
           [Hz("SlidingSpikes", 4.0, 4.5, "the middle stays clear", movingRange=8, movingTime=3,
               stallTime=0.5),
            Hz("Coins", 0, 3.9, b2=5.1, count=4, note="down the clear middle")],
           anchor=(4.5, 6.2),
           note="Groups on alternate sides, one slow spiked block sliding between them."),
    Module("Ordinary2_Hammers", "ordinary", 7, 2,
           [(8, 3.0, 1.2), (10, -3.0, 3.6), (9, 0, 6.0)],
           [Hz("Hammer", -2.5, 2.5, "lands left of the middle"),
            Hz("Hammer", 2.5, 4.6, "lands right of the middle"),
            Hz("Coins", -2.5, 2.1, b2=2.9, count=3, note="under the first hammer")],
           anchor=(5.0, 6.2),
           note="Two slam hammers on alternate sides; the second group sits between them."),
    Module("Ordinary2_MovingPanels", "ordinary", 7, 2,
           [(7, 0, 1.0), (12, -2.0, 4.0), (8, 3.0, 6.3)],
           [Hz("Panel", -9, 2.8, "sweeps in from the left fence"),
            Hz("Crusher", 0, 5.2, "drops onto the middle", verticalMovingTime=1.5),
            Hz("Coins", 0, 4.9, b2=5.5, count=3, note="under the crusher")],
           anchor=(-5.0, 6.4),
           note="A spiked wall sweeping across, then a crusher; coins under the crusher."),
    Module("Ordinary2_BouncingSphere", "ordinary", 6, 2,
           [(10, 0, 1.2), (8, 4.0, 4.5), (6, -4.0, 5.3)],
           [Hz("BouncingSphere", 0, 3.0, "falls first", initOnAir=True),
            Hz("BouncingSphere", -4.5, 3.0, "rises first", initOnAir=False),
            Hz("Coins", -4.5, 2.6, b2=3.4, count=3, note="where the left sphere lands")],
           anchor=(5.0, 2.0),
           note="Two bouncing spiked balls out of step; the right lane is safe, the coins are not."),
    Module("Ordinary2_SpikeWalls", "ordinary", 7, 2,
           [(8, 0, 1.0), (10, 0, 3.8), (7, 3.0, 6.5)],
           [Hz("SpikeWall", -1, 3.0, "stabs in from the left fence"),
            Hz("SpikeWall", 1, 4.6, "stabs in from the right fence"),
            Hz("Coins", -6.0, 2.7, b2=3.3, count=3, note="along the left wall"),
            Hz("Coins", 6.0, 4.3, b2=4.9, count=3, note="along the right wall")],
           anchor=(-4.0, 6.5), empty_end=False,
           note="Spike walls stab in from both fences; the centre line is safe, the coins lie by "
                "the walls."),
    Module("Ordinary2_SawRow", "ordinary", 7, 2,
           [(9, -3.0, 1.0), (11, 2.0, 3.5), (6, -4.0, 6.2)],
           [Hz("Saw", -6.0, 2.4, "left to right", to=6.0),
            Hz("Saw", 6.0, 4.8, "right to left", to=-6.0)],
           anchor=(4.5, 6.4), empty_end=False,
           note="Two saws running across in opposite directions."),
    Module("Ordinary3_AxeAndPit", "ordinary", 8, 3,
           [(8, 0, 1.2), (12, 3.0, 5.8), (10, -3.0, 7.2)],
           [Hz("Axe", 0, 3.0, "sweeps the width"),
            Hz("SpikePit", 3.75, 4.5, "slides across right after the axe", movingTime=1.8)],
           anchor=(-5.0, 5.8),
           note="A swinging axe and a sliding spike pit one after the other; the groups wait "
                "behind both."),
    Module("Ordinary3_RollingCylinder", "ordinary", 8, 3,
           [(10, -4.0, 1.4), (8, 3.5, 3.2), (14, 4.0, 6.8), (8, -4.0, 7.6)],
           [Hz("Roller", 0, 4.8, "rolls toward the crowd from box 5.6 to 4.0"),
            Hz("Springs", -8, 6.2, "punch in from the left fence")],
           anchor=(5.0, 2.5), over_begin=True,
           note="A spiked roller comes at the crowd and sinks; run through behind it. Springs "
                "guard the left lane after it."),
    Module("Ordinary3_FragileMaze", "ordinary", 8, 3,
           [(9, 0, 0.8), (12, -4.0, 3.3), (10, 3.5, 7.5)],
           [Hz("Crates", 3.0, 2.2, "the left lane is clear"),
            Hz("Crates", -3.0, 5.0, "the right lane is clear"),
            Hz("SpinBarrier", 0, 6.4, "shortened: the outer lanes stay open", reach=3.2)],
           anchor=(5.0, 4.4), empty_end=False,
           note="Tumbling fragile crates (each kills the soldier that touches it), then a spinning "
                "spiked bar."),
    Module("Ordinary3_StabbingSpikes", "ordinary", 7, 3,
           [(10, 3.0, 0.9), (12, 0.5, 4.2), (8, 0, 6.5)],
           [Hz("SpinBarrier", 0, 2.4, "shortened: the outer lanes stay open", reach=3.2),
            Hz("StabbingSpikes", -4.6, 5.2, "left grate"),
            Hz("StabbingSpikes", 4.6, 5.2, "right grate"),
            Hz("Coins", -4.6, 4.9, b2=5.5, count=3, note="over the left grate")],
           anchor=(5.0, 3.4), over_begin=True,
           note="A spinning barrier, then two stabbing grates with a clear strip between them."),
    Module("Ordinary4_Jail", "ordinary", 9, 4,
           [(10, 0, 0.9), (8, -5.0, 6.6), (8, 5.0, 6.6), (12, 0, 8.4)],
           [Hz("Hammer", -2.5, 2.4, "left of the middle"),
            Hz("Hammer", 2.5, 3.9, "right of the middle"),
            Hz("Gunman", 0, 5.2, "in line with the jail"),
            Hz("Jail", 0, 6.6, "nine neutrals inside; bullets break it", prisoners=9)],
           anchor=(-5.0, 8.4),
           note="End module: hammers, then a jail full of soldiers; pass it on a side."),
    Module("Ordinary4_TrapButton", "ordinary", 9, 4,
           [(12, 3.0, 1.0), (18, -2.0, 4.3), (16, 2.0, 8.1)],
           [Hz("Button", -5.0, 2.4, "lifts the barrier and runs the saw", drives=[3, 2]),
            Hz("TrapSaw", 0, 3.4, "cuts across right after the press"),
            Hz("Barrier", 0, 5.4, "closes the track until the button lifts it"),
            Hz("Gunman", 5.5, 7.0, "")],
           anchor=(-4.0, 8.3), over_begin=True,
           note="End module: the button on the left lifts the barrier but sends a saw across; "
                "a gunman covers the prize."),
    Module("Ordinary4_Gunmen", "ordinary", 8, 4,
           [(14, 0, 1.2), (18, 0, 4.6), (20, 0, 7.5)],
           [Hz("LongBox", 2.5, 2.6, "fast", movingTime=1.5),
            Hz("Gunman", -6.0, 4.0, ""), Hz("Gunman", 6.0, 4.0, ""),
            Hz("SpikeWall", 1, 6.2, "stabs in from the right fence")],
           anchor=(4.0, 6.8), over_begin=True, empty_end=False,
           note="End module: two gunmen flank the centre group; big groups as the prize."),
    # --- speed ---
    Module("Speed1_Boost", "speed", 7, 1,
           [(6, 0, 0.8), (10, -3.5, 5.5), (10, 3.5, 6.4)],
           [Hz("SpeedPad", 0, 1.8, "in the middle"),
            Hz("Wall", 0, 4.3, "the boosting crowd smashes it; the lanes beside it are open"),
            Hz("Coins", 0, 4.8, b2=5.8, count=4, note="behind the wall")],
           anchor=(-5.0, 3.2),
           note="A speed pad, then a wall the boosting crowd smashes."),
    Module("Speed2_BoostRun", "speed", 8, 2,
           [(8, 3.0, 0.9), (12, -3.0, 4.8), (10, 3.0, 7.2)],
           [Hz("SpeedPad", -3.0, 1.8, "left of the middle"),
            Hz("SpikePit", 3.75, 3.2, "harmless while boosting", movingTime=1.6),
            Hz("Wall", 0, 4.0, ""), Hz("Wall", 0, 6.2, "")],
           anchor=(5.0, 5.2),
           note="Boost through a spike pit and two walls; without the boost, time the pit and go "
                "round the walls."),
    Module("Speed3_BoostGauntlet", "speed", 9, 3,
           [(10, 0, 0.9), (14, 3.0, 4.0), (12, -3.0, 8.0)],
           [Hz("SpeedPad", 0, 1.8, "in the middle"),
            Hz("Hammer", -2.5, 3.2, ""), Hz("Hammer", 2.5, 5.0, ""),
            Hz("Crates", -2.0, 5.9, "the boost does not save a soldier from them"),
            Hz("Wall", 0, 6.8, "")],
           anchor=(-5.0, 4.4),
           note="Boost through two hammers and a wall, but steer round the crates between them; a "
                "crowd that misses the pad has to time the hammers and go round the wall."),
    # New modules go here, at the end of their kind (see the note above the list).
    Module("Ordinary2_PulsingSpheres", "ordinary", 6, 2,
           [(8, 3.0, 1.0), (10, -4.5, 3.5), (7, 4.5, 5.6)],
           [Hz("PulsingSphere", -4.5, 2.6, "the middle stays open"),
            Hz("PulsingSphere", 4.5, 2.6, ""),
            Hz("PulsingSphere", 0, 4.4, "the sides stay open"),
            Hz("Coins", 4.6, 3.3, b2=5.0, count=4, note="past the second row on the right")],
           anchor=(-4.5, 5.4),
           note="Two rows of pulsing spiked balls: through the middle of the first, then round "
                "the side of the second."),
    Module("Ordinary3_SawCircuit", "ordinary", 7, 3,
           [(8, 4.5, 1.0), (12, -3.5, 4.3), (10, 3.0, 6.3)],
           [Hz("SawLap", -2.5, 2.6, "a saw lapping the left two thirds"),
            Hz("StabbingSpikes", 4.0, 4.8, "the right lane after the lap"),
            Hz("Coins", -2.5, 2.45, b2=2.75, count=2, note="inside the saw's lap")],
           anchor=(5.0, 2.4),
           note="A saw laps the left of the track, a stabbing grate guards the right after it: "
                "cross from right to left between them."),
    Module("Ordinary4_SpikeFloor", "ordinary", 8, 4,
           [(8, -5.0, 1.2), (10, 4.5, 2.2), (12, -3.0, 5.6), (16, 0, 7.6)],
           [Hz("FloorTrap", -2.5, 4.0, "its button by the left fence springs the field"),
            Hz("Springs", 8, 4.0, "punch in from the right fence beside the field"),
            Hz("Panel", 9, 6.6, "sweeps in from the right fence"),
            Hz("Coins", -2.5, 3.7, b2=4.3, count=3, note="on the spike field")],
           anchor=(-5.0, 6.4),
           note="End module: a spike field springs up when its button is pressed (don't hug the "
                "left fence after the first group); springs beside it and a sweeping wall after."),
    Module("Speed2_FragileRun", "speed", 8, 2,
           [(8, 0, 0.8), (10, -4.5, 4.4), (12, -4.0, 7.4)],
           [Hz("SpeedPad", 0, 1.8, "in the middle"),
            Hz("Wall", 0, 3.2, ""),
            Hz("Crates", 1.5, 5.6, "crates kill even a boosting crowd; the left lane is clear"),
            Hz("Coins", -5.0, 5.0, b2=6.6, count=5, note="down the clear left lane")],
           anchor=(5.0, 7.0),
           note="Boost through a wall, then steer round fragile crates, which kill even a "
                "boosting crowd."),
    Module("Speed4_WallBreaker", "speed", 9, 4,
           [(10, 0, 0.7), (14, 4.0, 6.4), (16, 0, 8.6)],
           [Hz("SpeedPad", 0, 1.7, "the only way through the walls"),
            Hz("Wall", -3.95, 3.4, "with its twin, across the whole track", width=8.1),
            Hz("Wall", 3.95, 3.4, "", width=8.1),
            Hz("Crates", -3.0, 5.0, "the right lane is clear"),
            Hz("Jail", -3.0, 7.4, "a boosting crowd runs through its bars to the prisoners",
               prisoners=9)],
           anchor=(4.5, 8.0),
           note="End module: walls across the whole track that only a boosting crowd breaks, "
                "crates that kill it anyway, and a jail it can run through."),
]

# Bonus maps that are tracks: the final bonus (the chest) is built at their end.
BONUS_RUNS = [
    Module("BonusRun_CoinRoad", "bonus", 10, 1,
           [(8, -3.0, 1.2), (10, 3.0, 3.2), (10, -2.0, 5.2), (12, 2.5, 7.2), (10, 0, 9.0)],
           [Hz("Coins", -5.5, 1.8, b2=3.0, count=5, note="the left lane"),
            Hz("Coins", 5.5, 3.8, b2=5.0, count=5, note="the right lane"),
            Hz("Coins", 0, 5.9, b2=6.6, count=4, note="the centre"),
            Hz("Coins", -4.5, 7.8, b2=8.6, count=4)],
           note="A bonus track without danger: gather a big crowd and the coins on the way to "
                "the chest of the final bonus."),
]

# ---------------------------------------------------------------------------
# Handmade levels: one designed track each, one new thing each.

LEVELS = [
    Module("Level1", "ordinary", 24, 1,
           [(4, 0, 2.6), (4, -4.0, 5.6), (5, 4.0, 8.6), (5, -3.0, 11.6), (4, -4.5, 15.0),
            (4, 4.5, 15.0), (6, 0, 19.4)],
           [Hz("Coins", -4.0, 6.5, x2=4.0, b2=7.7, count=5, note="from the second group to the third"),
            Hz("Coins", 0, 16.4, b2=18.4, count=5, note="between the pair and the last group")],
           note="Steering and gathering: groups of neutrals on a clean track, left, right and "
                "centre; the pair at box 15 asks for a choice. Small castle."),
    Module("Level2", "ordinary", 26, 1,
           [(4, 0, 2.6), (5, 3.0, 8.2), (6, -3.0, 12.4), (6, 3.0, 16.6), (8, 0, 21.6)],
           [Hz("LongBox", 2.5, 5.6, "slow", movingTime=2.5),
            Hz("SpikePit", 3.75, 10.2, "slow", movingTime=3),
            Hz("LongBox", 2.5, 14.5, "", movingTime=2),
            Hz("SpikePit", 3.75, 18.8, "", movingTime=2.5)],
           note="First obstacles: sliding beams and spike pits between the groups; each one leaves "
                "room to pass on the side it has left."),
    Module("Level3", "speed", 28, 1,
           [(4, 0, 2.6), (5, -3.0, 7.0), (6, 3.0, 14.6), (5, -3.0, 19.4), (6, 2.0, 23.6)],
           [Hz("LongBox", 2.5, 4.8, "the last level's lesson", movingTime=2.5),
            Hz("SpeedPad", -4.8, 10.0, "three pads across the track"),
            Hz("SpeedPad", 0, 10.0, ""), Hz("SpeedPad", 4.8, 10.0, ""),
            Hz("Wall", -3.95, 12.6, "with its twin, across the whole track", width=8.1),
            Hz("Wall", 3.95, 12.6, "", width=8.1),
            Hz("Wall", 0, 20.0, "the boost still runs"),
            Hz("Coins", 3.0, 16.0, x2=-3.0, b2=18.0, count=5, note="grabbed at full speed")],
           note="The speed pad (no crowd can miss it) and walls smashed while boosting; the boost "
                "lasts to the castle, where a boss waits."),
    Module("Level4", "jump", 28, 1,
           [(5, 0, 2.6), (6, 3.0, 6.0), (8, 0, 11.8), (6, -4.0, 16.8), (6, 3.0, 21.6),
            (6, -2.0, 25.0)],
           [jump_gap(8.0, [-4.7, 0, 4.7], "pads across the whole track"),
            Hz("Saw", -6.0, 14.6, "left to right", to=6.0),
            Hz("Saw", 6.0, 19.4, "right to left", to=-6.0)],
           note="The jump pad over a gap of spikes; two saws run across the track afterwards."),
    Module("Level5", "ordinary", 30, 2,
           [(4, 2.0, 2.6), (5, -4.0, 6.0), (5, 0, 12.4), (4, 3.0, 16.0), (5, -3.0, 20.0),
            (6, 0, 26.2)],
           [Hz("Button", -3.5, 7.4, "the group beside it leads the crowd there", drives=[3]),
            Hz("Button", 3.5, 7.4, "a second chance on the right", drives=[3]),
            Hz("Barrier", 0, 10.0, "closes the track until a button lifts it"),
            Hz("Hammer", -2.5, 14.2, ""), Hz("Hammer", 2.5, 17.8, ""),
            Hz("Gunman", 5.5, 22.4, "on the track's right edge")],
           note="A trap button lifts a spike barrier (the group beside it leads the player "
                "there); hammers; a gunman on the track."),
]

# Enemy lists of the handmade levels (LevelConfig/LevelN), in document order.
LEVEL_CONFIGS = {
    1: {"enemys": {"count": 5, "blood": 8, "power": 5, "armor": 0},
        "allies": {"blood": 10, "power": 10, "armor": 1}},
    2: {"enemys": {"count": 7, "blood": 10, "power": 7, "armor": 0},
        "allies": {"blood": 10, "power": 10, "armor": 1}},
    3: {"boss": {"blood": 120, "power": 50, "armor": 2},
        "enemys": {"count": 4, "blood": 10, "power": 8, "armor": 0},
        "allies": {"blood": 10, "power": 10, "armor": 1}},
    4: {"enemys": {"count": 9, "blood": 11, "power": 9, "armor": 1},
        "allies": {"blood": 10, "power": 10, "armor": 1}},
    5: {"enemys": {"count": 10, "blood": 11, "power": 10, "armor": 1},
        "allies": {"blood": 10, "power": 10, "armor": 1}},
}

# ---------------------------------------------------------------------------
# Start piece (also the spacer) and the permanent start ground.


def write_start():
    write("prefabs/track/StartPiece.json", node(
        "StartPiece",
        components=[{"component": "ItemMapModel", "type": 0, "lenght": 2, "isOverBegin": False,
                     "isEmptyEnd": True, "hardlevel": 1, "posStart": 2}],
        children=[ground(2), decor("StartPiece", 2)]))
    length = 10  # 62.5 units behind the start line, enough for the menu camera
    flags = []
    for side in (-1, 1):
        flags.append(node(f"StartFlag{'L' if side < 0 else 'R'}", pos=(side * 8.6, 0, -0.3), children=[
            mesh("Pole", "Cylinder", "FlagPole", pos=(0, 1.6, 0), scale=(0.16, 1.6, 0.16)),
            mesh("Cloth", "Cube", "Banner", pos=(-side * 0.7, 2.6, 0), scale=(1.3, 0.8, 0.06)),
            mesh("Tip", "Sphere", "Gold", pos=(0, 3.3, 0), scale=0.3),
        ]))
    write("prefabs/track/StartGround.json", node(
        "StartGround", children=[
            ground(length, -length * BOX / 2),
            # Over the first piece's joint (z 0), so the two read as one line.
            mesh("StartLine", "Cube", "StartLine", pos=(0, 0.006, 0), scale=(14.6, 0.012, 0.5)),
            node("Decor", pos=(0, 0, -length * BOX / 2),
                 children=decor("StartGround", length)["children"]),
        ] + flags))


# ---------------------------------------------------------------------------
# Castle parts.


def write_castle_parts():
    # Castles reuse a few materials (iron for poles and windows, one gate wood,
    # the fence white for the king's fur): every (mesh, material) pair is a draw
    # call, and a battle in front of the castle stays under 40 of them.
    # A round tower 2 wide and 8 tall with a pointed roof; its front (-z) has windows.
    write("prefabs/castles/Tower.json", node(
        "Tower", children=[
            mesh("Body", "Cylinder", "CastleStone", pos=(0, 4, 0), scale=(2, 4, 2)),
            mesh("Base", "Cylinder", "CastleStoneDark", pos=(0, 0.35, 0), scale=(2.2, 0.35, 2.2)),
            mesh("Ring", "Cylinder", "CastleStoneDark", pos=(0, 8.1, 0), scale=(2.4, 0.2, 2.4)),
            mesh("Window1", "Cube", "GateIron", pos=(0, 5.6, -0.97), scale=(0.35, 0.9, 0.12)),
            mesh("Window2", "Cube", "GateIron", pos=(0, 3.0, -0.97), scale=(0.35, 0.9, 0.12)),
            mesh("Roof", "Cone", "CastleRoof", pos=(0, 9.5, 0), scale=(2.9, 2.8, 2.9)),
        ]))
    merlons = []
    for i in range(8):
        a = i * 45.0
        merlons.append(mesh(f"Merlon{i + 1}", "Cube", "CastleStone",
                            pos=(math.sin(math.radians(a)) * 1.0, 8.6, math.cos(math.radians(a)) * 1.0),
                            rot=(0, a, 0), scale=(0.55, 0.8, 0.4)))
    write("prefabs/castles/TowerCrenellated.json", {
        "prefab": "prefabs/castles/Tower", "name": "TowerCrenellated",
        "overrides": [{"path": "Roof", "active": False}],
        "children": merlons,
    })
    # A straight stretch of wall 4 long (x), 2 thick and 6 tall with two merlons.
    write("prefabs/castles/WallSegment.json", node(
        "WallSegment", children=[
            mesh("Body", "Cube", "CastleStone", pos=(0, 3, 0), scale=(4, 6, 2)),
            mesh("Band", "Cube", "CastleStoneDark", pos=(0, 0.3, -0.05), scale=(4, 0.6, 2.1)),
            mesh("Merlon1", "Cube", "CastleStone", pos=(-1, 6.45, -0.5), scale=(1, 0.9, 1)),
            mesh("Merlon2", "Cube", "CastleStone", pos=(1, 6.45, -0.5), scale=(1, 0.9, 1)),
        ]))
    # The keep: 10 wide and deep, 9 tall, with a pyramid roof.
    write("prefabs/castles/Keep.json", node(
        "Keep", children=[
            mesh("Body", "Cube", "CastleStone", pos=(0, 4.5, 0), scale=(10, 9, 10)),
            mesh("Band", "Cube", "CastleStoneDark", pos=(0, 9.1, 0), scale=(10.4, 0.4, 10.4)),
            mesh("Roof", "Pyramid", "CastleRoof", pos=(0, 11.8, 0), scale=(10.6, 5, 10.6)),
            mesh("Window1", "Cube", "GateIron", pos=(-3, 6.3, -5.02), scale=(0.8, 1.5, 0.1)),
            mesh("Window2", "Cube", "GateIron", pos=(0, 6.3, -5.02), scale=(0.8, 1.5, 0.1)),
            mesh("Window3", "Cube", "GateIron", pos=(3, 6.3, -5.02), scale=(0.8, 1.5, 0.1)),
        ]))
    # A flag 4 tall on a pole; the cloth flies toward +x.
    write("prefabs/castles/Flag.json", node(
        "Flag", children=[
            mesh("Pole", "Cylinder", "GateIron", pos=(0, 2, 0), scale=(0.14, 2, 0.14)),
            mesh("Cloth", "Cube", "Flag", pos=(0.95, 3.25, 0), scale=(1.8, 1.1, 0.08)),
            mesh("Tip", "Sphere", "Gold", pos=(0, 4.1, 0), scale=0.3),
        ]))
    # The gate: a wooden door 5 wide and 5 tall facing -z, with iron bands.
    write("prefabs/castles/Gate.json", node(
        "Gate", children=[
            mesh("PlankL", "Cube", "GateWood", pos=(-1.6, 2.5, 0), scale=(1.6, 5, 0.4)),
            mesh("PlankM", "Cube", "GateWood", pos=(0, 2.5, 0), scale=(1.6, 5, 0.4)),
            mesh("PlankR", "Cube", "GateWood", pos=(1.6, 2.5, 0), scale=(1.6, 5, 0.4)),
            mesh("BandLow", "Cube", "GateIron", pos=(0, 1.3, -0.1), scale=(5, 0.35, 0.4)),
            mesh("BandHigh", "Cube", "GateIron", pos=(0, 3.7, -0.1), scale=(5, 0.35, 0.4)),
            mesh("Ring", "Sphere", "GateIron", pos=(0.5, 2.5, -0.3), scale=0.35),
        ]))
    # The gatehouse around the gate: two pillars and a lintel, 3 deep, with merlons.
    write("prefabs/castles/Gatehouse.json", node(
        "Gatehouse", children=[
            mesh("PillarL", "Cube", "CastleStone", pos=(-3.75, 3.75, 0), scale=(2.5, 7.5, 3)),
            mesh("PillarR", "Cube", "CastleStone", pos=(3.75, 3.75, 0), scale=(2.5, 7.5, 3)),
            mesh("Lintel", "Cube", "CastleStone", pos=(0, 6.25, 0), scale=(5.2, 2.5, 3)),
            mesh("Arch", "Cube", "CastleStoneDark", pos=(0, 5.2, -1.3), scale=(5.6, 0.5, 0.5)),
            mesh("Merlon1", "Cube", "CastleStone", pos=(-4.5, 7.95, -1), scale=(1, 0.9, 1)),
            mesh("Merlon2", "Cube", "CastleStone", pos=(-2.2, 7.95, -1), scale=(1, 0.9, 1)),
            mesh("Merlon3", "Cube", "CastleStone", pos=(2.2, 7.95, -1), scale=(1, 0.9, 1)),
            mesh("Merlon4", "Cube", "CastleStone", pos=(4.5, 7.95, -1), scale=(1, 0.9, 1)),
        ]))
    # The king the finale throws: child 0's child 0 carries the rigid body, and
    # every visible part hangs under it so the whole figure flies. Faces +z
    # like the soldiers.
    body_parts = [
        mesh("Robe", "Cone", "KingRobe", pos=(0, 0.6, 0), scale=(1.0, 1.5, 0.85)),
        mesh("Hem", "Cylinder", "Fence", pos=(0, 0.06, 0), scale=(0.98, 0.06, 0.84)),
        mesh("Chest", "Cube", "KingRobe", pos=(0, 1.2, 0), scale=(0.5, 0.45, 0.34)),
        mesh("Fur", "Cube", "Fence", pos=(0, 1.42, 0), scale=(0.7, 0.14, 0.45)),
        mesh("Cape", "Cube", "Flag", pos=(0, 0.85, -0.26), scale=(0.8, 1.2, 0.08)),
        mesh("Head", "Sphere", "SoldierSkin", pos=(0, 1.72, 0), scale=0.44),
        mesh("Beard", "Sphere", "Fence", pos=(0, 1.58, 0.14), scale=(0.3, 0.26, 0.2)),
        mesh("Crown", "Cylinder", "Gold", pos=(0, 2.0, 0), scale=(0.42, 0.08, 0.42)),
        mesh("CrownPoint1", "Cone", "Gold", pos=(0, 2.17, 0.17), scale=(0.13, 0.2, 0.13)),
        mesh("CrownPoint2", "Cone", "Gold", pos=(0.16, 2.17, -0.06), scale=(0.13, 0.2, 0.13)),
        mesh("CrownPoint3", "Cone", "Gold", pos=(-0.16, 2.17, -0.06), scale=(0.13, 0.2, 0.13)),
        mesh("Jewel", "Sphere", "BossRed", pos=(0, 2.02, 0.21), scale=0.08),
        mesh("ArmL", "Cube", "KingRobe", pos=(-0.38, 1.1, 0), rot=(0, 0, -12), scale=(0.16, 0.55, 0.16)),
        mesh("ArmR", "Cube", "KingRobe", pos=(0.38, 1.1, 0), rot=(0, 0, 12), scale=(0.16, 0.55, 0.16)),
        mesh("Sceptre", "Cylinder", "Gold", pos=(0.46, 1.05, 0.12), scale=(0.05, 0.35, 0.05)),
    ]
    # KingDeathFX throws the body once (direction x force for one physics step:
    # 10 up and 2.4 toward the crowd per second, from the top of the gate, so it
    # lands in the open before the crowd where the winning camera sees it) and plays
    # the impact where it lands. Physics reports the body's contacts to the body,
    # so KingImpactRelay there hands them to KingDeathFX on the root.
    write("prefabs/castles/King.json", node(
        "King", components=[
            {"type": "KingDeathFX", "direction": [0, 10, -2.4], "force": 100,
             "deathEffect": "prefab:prefabs/battle/KingImpact", "king1": "KingRobe", "playTimes": 1},
        ], children=[node("Model", children=[
            node("Body", components=[
                {"type": "Rigidbody", "mass": 2, "drag": 0.1, "angularDrag": 0.5},
                box_collider((0.9, 2.0, 0.8), (0, 1.0, 0)),
                {"type": "SphereCollider", "isTrigger": True, "center": [0, 1.0, 0], "radius": 1.1},
                {"type": "KingImpactRelay"},
            ], children=body_parts),
        ])]))
    # The boss: the boss soldier 1.6 times as large, dark red with gold trim.
    trim = "BossRed"
    write("prefabs/castles/Boss.json", {
        "prefab": "prefabs/SoldierBoss", "name": "Boss", "scale": 1.6,
        "components": [
            {"type": "BaseEnemyObj", "typeEnemy": 1, "blood": 60, "power": 60, "armor": 2,
             "originBlood": 60},
            {"type": "BossAnimator"},
            # One gun per BossGuns value: Dual_Pistol, AKM, Nova, Gatling, Bazooka, Canon.
            {"type": "BossEquipment", "luxuryGuns": [
                "SoldierPistol", "SoldierRifle", "SoldierShotgun", "SoldierGatling",
                "SoldierBazooka", "SoldierCanon"]},
            {"type": "BossHealthBar", "healthBarTemplate": "prefab:prefabs/ui/BossHealthBar"},
            {"type": "CharactersDeathFX", "fxScale": 1.6, "deathFX": "prefab:prefabs/fx/DeathFX",
             "neutralChar1": "DeathNeutral1", "neutralChar2": "DeathNeutral2",
             "alliedChar1": "DeathAllied1", "alliedChar2": "DeathAllied2",
             "enemyChar1": "DeathEnemy1", "enemyChar2": "DeathEnemy2"},
        ],
        "children": [
            node("HitCollider", layer="Enemy", components=[
                {"type": "CapsuleCollider", "isTrigger": True, "center": [0, 1, 0], "radius": 0.5,
                 "height": 2.0},
                {"type": "EnemyColliderHandle", "bloodFX": "HitCollider/Blood"},
            ], children=[nest("prefabs/battle/Blood")]),
        ],
        "overrides": [
            {"path": "Model", "components": [
                {"type": "EnemyAnimationEvent", "rocketTemplate": "prefab:prefabs/battle/Rocket"}]},
        ] + [
            {"path": p, "component": "MeshRenderer", "fields": {"materials": [trim]}}
            for p in ("Model/Body", "Model/ArmL/ArmLMesh", "Model/ArmR/ArmRMesh",
                      "Model/LegL/LegLMesh", "Model/LegR/LegRMesh")
        ] + [{"path": "Model/Body", "children": [
            mesh("Belt", "Cube", "Gold", pos=(0, -0.38, 0), scale=(1.06, 0.14, 1.08)),
            mesh("Collar", "Cube", "Gold", pos=(0, 0.47, 0), scale=(1.04, 0.1, 1.06)),
        ]}, {"path": "Model/ArmL", "children": [
            mesh("Pad", "Sphere", "Gold", pos=(0, 0.02, 0), scale=(0.3, 0.2, 0.3))]},
            {"path": "Model/ArmR", "children": [
                mesh("Pad", "Sphere", "Gold", pos=(0, 0.02, 0), scale=(0.3, 0.2, 0.3))]},
            {"path": "Model/Head", "children": [
                mesh("Helmet", "Sphere", trim, pos=(0, 0.08, 0), scale=(0.38, 0.24, 0.38)),
                mesh("Spike", "Cone", "Gold", pos=(0, 0.27, 0), scale=(0.1, 0.22, 0.1))]}],
    })


def particle(**fields):
    p = {"type": "ParticleSystem"}
    p.update(fields)
    return p


def gate_explosion(pos):
    """Splinters, dust and a flash where the gate bursts; hidden until the finale shows it."""
    return node("GateExplosion", pos=pos, rot=(0, 180, 0), active=False, children=[
        node("Splinters", components=[particle(
            looping=False, duration=0.2, rateOverTime=0, bursts=[{"time": 0, "count": 45}],
            startLifetime=[0.8, 1.4], startSpeed=[7, 15], startSize=[0.45, 0.9],
            startColor={"min": "#a86a32", "max": "#e0a060"}, gravityModifier=1.6,
            shape={"type": "Cone", "angle": 55, "radius": 2}, simulationSpace="World",
            sizeOverLifetime={"enabled": True, "from": 1, "to": 0.4})]),
        node("Dust", components=[particle(
            looping=False, duration=0.3, rateOverTime=0, bursts=[{"time": 0, "count": 24}],
            startLifetime=[1.0, 1.5], startSpeed=[1.5, 4], startSize=[2.0, 4.0],
            startColor={"min": "#c9b89aff", "max": "#a8977ae0"}, gravityModifier=-0.05,
            shape={"type": "Sphere", "radius": 2.2}, simulationSpace="World",
            sizeOverLifetime={"enabled": True, "from": 0.6, "to": 1.4},
            colorOverLifetime={"enabled": True, "from": "#ffffffff", "to": "#ffffff00"})]),
        node("Flash", components=[particle(
            looping=False, duration=0.1, rateOverTime=0, bursts=[{"time": 0, "count": 28}],
            startLifetime=[0.3, 0.6], startSpeed=[3, 9], startSize=[2.5, 5.0],
            startColor={"min": "#ffe680", "max": "#ff8a2e"}, shape={"type": "Sphere", "radius": 1},
            additive=True, sizeOverLifetime={"enabled": True, "from": 1, "to": 0.2})]),
        # Embers that linger and fall out through the gateway (not additive: they stay
        # orange against the pale walls), so the burst reads as fire.
        node("Embers", components=[particle(
            looping=False, duration=0.3, rateOverTime=0, bursts=[{"time": 0, "count": 36}],
            startLifetime=[0.9, 1.6], startSpeed=[4, 10], startSize=[0.25, 0.5],
            startColor={"min": "#ffd23a", "max": "#ff5a1a"}, gravityModifier=0.9,
            shape={"type": "Cone", "angle": 60, "radius": 1.5}, simulationSpace="World",
            sizeOverLifetime={"enabled": True, "from": 1, "to": 0.1})]),
    ])


def winning_effect(pos):
    """Confetti and fireworks over the castle; hidden until the king is thrown."""
    confetti = []
    for name, colours in (("ConfettiRed", ("#ff4d4d", "#ff9a3c")),
                          ("ConfettiGold", ("#ffd93b", "#fff27a")),
                          ("ConfettiBlue", ("#3d8bff", "#62e0ff")),
                          ("ConfettiGreen", ("#48d65e", "#b0f05a"))):
        confetti.append(node(name, components=[particle(
            looping=True, duration=1.2, rateOverTime=40, startLifetime=[2.0, 3.0],
            startSpeed=[7, 13], startSize=[0.5, 0.85], startRotation=[0, 360],
            startColor={"min": colours[0], "max": colours[1]}, gravityModifier=0.35,
            shape={"type": "Cone", "angle": 40, "radius": 3}, simulationSpace="World")],
            rot=(-90, 0, 0)))
    fireworks = []
    for i, (x, y, colour, edge) in enumerate(((-9, 14, "#ffc21a", "#ff7a1a"), (9, 16, "#ff3d5a", "#ff8ac0"),
                                              (0, 19, "#2f8bff", "#62e0ff"))):
        fireworks.append(node(f"Firework{i + 1}", pos=(x, y, 0), components=[particle(
            looping=True, duration=1.6 + i * 0.3, rateOverTime=0,
            bursts=[{"time": 0.2 * i, "count": 40}], startLifetime=[0.8, 1.2],
            startSpeed=[6, 9], startSize=[0.6, 0.9], startColor={"min": colour, "max": edge},
            gravityModifier=0.25, shape={"type": "Sphere", "radius": 0.3}, simulationSpace="World",
            sizeOverLifetime={"enabled": True, "from": 1, "to": 0.3})]))
    return node("WinningEffect", pos=pos, active=False, children=confetti + fireworks)


# ---------------------------------------------------------------------------
# Castles. A castle's root stands at the end of the track (z = 0 local); the
# crowd runs in along +z. Layout shared by every castle, chosen for the battle
# camera (it frames from about 15 units ahead of the crowd's centre when the
# battle trigger fires, with the gate near the middle of the view):
#   z  1.5  pre-battle trigger          z  8  battle trigger
#   z 26    the crowd deploys here (rows grow toward -z)
#   z 38    the defenders' rows (growing toward +z); the boss 10 further on
#   z 50    the defenders come out of the castle between the two spawners
#   z 58    the front wall and the gate; the keep behind it


class Castle:
    def __init__(self, name, half_width, wall_scale, tower_scale, keep_scale, gate_towers,
                 back_towers, keep_turrets, flags, note):
        self.name = name
        self.half = half_width  # half width of the front wall (x)
        self.wall_scale = wall_scale
        self.tower_scale = tower_scale
        self.keep_scale = keep_scale
        self.gate_towers = gate_towers
        self.back_towers = back_towers
        self.keep_turrets = keep_turrets
        self.flags = flags
        self.note = note


CASTLES = [
    Castle("Castle1", 14, 1.0, 1.7, 1.0, False, False, False, 1,
           "Small: a front wall with two round towers, the gatehouse and a keep."),
    Castle("Castle2", 16, 1.1, 1.9, 1.15, True, True, False, 3,
           "Medium: towers at all four corners and beside the gate, a bigger keep."),
    Castle("Castle3", 18, 1.25, 2.2, 1.3, True, True, True, 5,
           "Large: taller walls, corner and gate towers, a keep with four turrets."),
]

FRONT_Z = 58.0
BATTLE_TRIGGER_Z = 8.0
ALLY_ANCHOR_Z = 26.0
ENEMY_ANCHOR_Z = 38.0
SPAWN_Z = 50.0
PLAZA_START = 2 * BOX


def castle_doc(c):
    plaza_half = c.half + 5.0
    plaza_len = FRONT_Z - PLAZA_START
    wall_h = 6 * c.wall_scale
    ground_nodes = [
        # The track runs on into the plaza in front of the castle.
        ground(2, BOX, "Approach"),
        node("Plaza", pos=(0, -0.1, PLAZA_START + plaza_len / 2), tag="Terrain", components=[
            {"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "materials": ["CastleGround"]},
            box_collider((1, 1, 1)),
        ], scale=(plaza_half * 2, 0.2, plaza_len)),
        mesh("Grass", "Cube", "Grass", pos=(0, -0.14, 60), scale=(140, 0.2, 120)),
    ]
    # Fences: along the plaza's sides up to the wall and across from the track's fence.
    for side, tag in ((-1, "L"), (1, "R")):
        side_len = FRONT_Z - PLAZA_START
        ground_nodes.append(nest("prefabs/track/Fence", f"PlazaFence{tag}",
                                 pos=(side * (plaza_half + 0.5), 0, PLAZA_START + side_len / 2),
                                 scale=(1, 1, side_len / BOX)))
        cross = plaza_half + 1.0 - TRACK_HALF
        ground_nodes.append(nest("prefabs/track/Fence", f"CrossFence{tag}",
                                 pos=(side * (TRACK_HALF + cross / 2), 0, PLAZA_START),
                                 rot=(0, 90, 0), scale=(1, 1, cross / BOX)))
    ground_nodes.append(decor(c.name, 18, density=0.9, min_x=plaza_half + 3.0))
    # Banners and supplies along the plaza's sides, outside the battle rows (|x| <= 12.5).
    props = []
    for side, tag in ((-1, "L"), (1, "R")):
        for k, z in enumerate((24.0, 36.0, 48.0)):
            props.append(node(f"Banner{tag}{k + 1}", pos=(side * (plaza_half - 1.2), 0, z), children=[
                mesh("Pole", "Cylinder", "GateIron", pos=(0, 2.2, 0), scale=(0.18, 2.2, 0.18)),
                mesh("Bar", "Cube", "GateIron", pos=(0, 4.1, 0), scale=(0.12, 0.12, 1.6)),
                mesh("Cloth", "Cube", "Flag", pos=(0, 3.0, 0), scale=(0.06, 2.0, 1.4)),
                mesh("Tip", "Sphere", "Gold", pos=(0, 4.5, 0), scale=0.3)]))
        props.append(node(f"Supplies{tag}", pos=(side * (plaza_half - 2.6), 0, 30.0), children=[
            mesh("Crate1", "Cube", "GateWood", pos=(0, 0.6, 0), rot=(0, 15, 0), scale=1.2),
            mesh("Crate2", "Cube", "GateWood", pos=(-side * 0.2, 1.7, 0.1), rot=(0, -10, 0), scale=0.9),
            mesh("Barrel1", "Cylinder", "GateWood", pos=(side * 0.3, 0.6, 1.8), scale=(0.9, 0.6, 0.9)),
            mesh("Barrel2", "Cylinder", "GateWood", pos=(-side * 0.9, 0.6, 2.4), scale=(0.9, 0.6, 0.9))]))
    ground_nodes.append(node("Props", children=props))

    ground_nodes[-1]["position"] = [0, 0, 50]

    walls = []
    # Front wall on both sides of the gatehouse, towers at its ends.
    seg = 4 * c.wall_scale
    x = 5.0 + seg / 2 - 0.4
    i = 0
    while x - seg / 2 < c.half - 0.5:
        for side in (-1, 1):
            i += 1
            walls.append(nest("prefabs/castles/WallSegment", f"Wall{i}", pos=(side * x, 0, FRONT_Z),
                              scale=c.wall_scale))
        x += seg
    depth = 16.0 * c.keep_scale
    back_z = FRONT_Z + depth
    # The courtyard floor inside the walls; the king may land there too.
    ground_nodes.append(node("Courtyard", pos=(0, -0.1, (FRONT_Z + back_z) / 2), tag="Terrain", components=[
        {"type": "MeshFilter", "mesh": "Cube"},
        {"type": "MeshRenderer", "materials": ["CastleStoneDark"]},
        box_collider((1, 1, 1)),
    ], scale=(c.half * 2, 0.2, back_z - FRONT_Z)))
    # Side walls back to the rear corners.
    z = FRONT_Z + seg / 2 + 0.8
    while z - seg / 2 < back_z - 0.5:
        for side in (-1, 1):
            i += 1
            walls.append(nest("prefabs/castles/WallSegment", f"Wall{i}", pos=(side * c.half, 0, z),
                              rot=(0, -90 * side, 0), scale=c.wall_scale))
        z += seg
    x = -c.half + seg / 2 + 0.5
    while x + seg / 2 <= c.half + 0.6:
        i += 1
        walls.append(nest("prefabs/castles/WallSegment", f"Wall{i}", pos=(x, 0, back_z),
                          rot=(0, 180, 0), scale=c.wall_scale))
        x += seg
    towers = []
    ts = c.tower_scale
    tower_y = 1.15 * c.wall_scale
    for side, tag in ((-1, "L"), (1, "R")):
        towers.append(nest("prefabs/castles/Tower", f"Tower{tag}", pos=(side * c.half, 0, FRONT_Z),
                           scale=(ts, tower_y * 1.05, ts)))
        if c.back_towers:
            towers.append(nest("prefabs/castles/Tower", f"TowerBack{tag}",
                               pos=(side * c.half, 0, back_z), scale=(ts, tower_y * 1.2, ts)))
        if c.gate_towers:
            towers.append(nest("prefabs/castles/TowerCrenellated", f"GateTower{tag}",
                               pos=(side * 5.4, 0, FRONT_Z - 0.6),
                               scale=(1.25, 1.05 * c.wall_scale, 1.25)))
    keep_z = FRONT_Z + 4 + 5 * c.keep_scale
    keep_h = 9 * c.keep_scale
    keep = [nest("prefabs/castles/Keep", pos=(0, 0, keep_z), scale=c.keep_scale)]
    if c.keep_turrets:
        for xi, zi in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            keep.append(nest("prefabs/castles/TowerCrenellated", f"Turret{xi}{zi}",
                             pos=(xi * 5 * c.keep_scale, 0, keep_z + zi * 5 * c.keep_scale),
                             scale=(1.0, keep_h / 8.0 + 0.2, 1.0)))
    flags = [nest("prefabs/castles/Flag", "KeepFlag",
                  pos=(0, keep_h + 5.0 * c.keep_scale - 0.3, keep_z), scale=1.2 * c.keep_scale)]
    tower_top = 8 * tower_y * 1.05 + 2.8 * tower_y * 1.05 + 0.4
    spots = [(-c.half, FRONT_Z), (c.half, FRONT_Z), (-c.half, back_z), (c.half, back_z)]
    for j in range(c.flags - 1):
        fx, fz = spots[j]
        top = tower_top if fz == FRONT_Z else 8 * tower_y * 1.2 + 2.8 * tower_y * 1.2 + 0.4
        flags.append(nest("prefabs/castles/Flag", f"TowerFlag{j + 1}", pos=(fx, top - 0.8, fz)))
    gate_house = [nest("prefabs/castles/Gatehouse", pos=(0, 0, FRONT_Z), scale=(1, c.wall_scale, 1)),
                  nest("prefabs/castles/Gate", "Gate", pos=(0, 0, FRONT_Z - 0.6))]
    # A king stands above the gate, facing the crowd: the castle's goal. Its
    # body is kinematic and silent; the finale throws a fresh copy.
    keep_king = nest("prefabs/castles/King", "KeepKing",
                     pos=(0, 7.5 * c.wall_scale, FRONT_Z - 0.4), rot=(0, 180, 0), scale=1.2,
                     overrides=[{"path": "Model/Body", "component": "Rigidbody",
                                 "fields": {"isKinematic": True, "useGravity": False}},
                                {"path": "Model/Body", "component": "BoxCollider",
                                 "fields": {"enabled": False}},
                                {"path": "Model/Body", "component": "SphereCollider",
                                 "fields": {"enabled": False}},
                                {"path": "", "component": "KingDeathFX",
                                 "fields": {"enabled": False}}])
    castle_parts = node("Castle", children=gate_house + walls + towers + keep + flags + [keep_king])

    # On the TrackTrigger layer, which meets the crowd's soldiers (GameLayers).
    # As high as a jump pad's flight (15.8): a crowd thrown over the end of the
    # track still reaches the battle.
    trig = lambda name, z, pre: node(name, pos=(0, 0, z), layer="TrackTrigger", components=[  # noqa: E731
        box_collider((16, 20, 1.5), (0, 10, 0), trigger=True),
        {"type": "EndgameDetector", "prebattleTrigger": pre, "allyCrowdAnchor": "Points/AllyCrowdAnchor"},
    ])
    points = node("Points", children=[
        node("AllyCrowdAnchor", pos=(0, 0, ALLY_ANCHOR_Z)),
        node("DeployingAnchorEnemy", pos=(0, 0, ENEMY_ANCHOR_Z)),
        node("LeftSpawner", pos=(-9, 0, SPAWN_Z)),
        node("RightSpawner", pos=(9, 0, SPAWN_Z)),
        node("GateAnchor", pos=(0, 2.5, FRONT_Z - 1.2)),
        node("GatePath0", pos=(0, 0, FRONT_Z)),
        node("GatePath1", pos=(0, 0, FRONT_Z + 3.5)),
        node("KingSpawnAnchor", pos=(0, 0, FRONT_Z - 2.5)),
        node("HeroDanceAnchor", pos=(0, 0, FRONT_Z - 6.5)),
    ])
    battle = {
        "type": "BattleController", "syncDancing": False,
        "leftSpawner": "Points/LeftSpawner", "rightSpawner": "Points/RightSpawner",
        "deployingAnchorEnemy": "Points/DeployingAnchorEnemy",
        "bossTemplate": "prefab:prefabs/castles/Boss",
        "rowSizeAlly": 12.5, "rowSizeEnemy": 12.5,
        "kingTemplate": "prefab:prefabs/castles/King",
        "gatePath": ["Points/GatePath0", "Points/GatePath1"],
        "gateAnchor": "Points/GateAnchor", "kingSpawnAnchor": "Points/KingSpawnAnchor",
        "heroDanceAnchor": "Points/HeroDanceAnchor", "gateExplosion": "GateExplosion",
        "winningEffect": "WinningEffect", "gate": "Castle/Gate",
        "kingStatue": "Castle/KeepKing",
    }
    return node(c.name, components=[battle], children=[
        node("Ground", children=ground_nodes),
        trig("PreBattleTrigger", 1.5, True),
        trig("BattleTrigger", BATTLE_TRIGGER_Z, False),
        points,
        castle_parts,
        gate_explosion((0, 2.5, FRONT_Z - 1.0)),
        winning_effect((0, wall_h + 6, FRONT_Z + 4)),
    ])


def write_castles():
    write_castle_parts()
    for c in CASTLES:
        write(f"prefabs/castles/{c.name}.json", castle_doc(c))


# ---------------------------------------------------------------------------
# Modules, levels, the level root.


def write_modules():
    for m in MODULES + BONUS_RUNS:
        write(f"modules/{m.kind}/{m.name}.json", m.doc())


def write_levels():
    for i, m in enumerate(LEVELS):
        write(f"prefabs/levels/{m.name}.json", m.doc(pos_start=2))
        write(f"LevelConfig/Level{i + 1}.json", LEVEL_CONFIGS[i + 1])


def module_refs(kind):
    # The order is the saved format: a saved track names modules by their index
    # in these lists, so new modules go at the end and none is ever removed.
    return [f"prefab:modules/{m.kind}/{m.name}" for m in MODULES if m.kind == kind]


def write_level_root():
    write("prefabs/LevelRoot.json", node(
        "LevelRoot",
        components=[
            {"type": "LevelController",
             "startPiece": "prefab:prefabs/track/StartPiece",
             "listCastle": [f"prefab:prefabs/castles/{c.name}" for c in CASTLES],
             "mapStart": [f"prefab:prefabs/levels/{m.name}" for m in LEVELS],
             "mapItemJump": module_refs("jump"),
             "mapItemModule": module_refs("ordinary"),
             "mapItemSpeed": module_refs("speed"),
             # Saved by index (the chosen bonus map): append only.
             "mapItemBonus": ["prefab:modules/bonus/BonusDefence"]
                             + [f"prefab:modules/bonus/{m.name}" for m in BONUS_RUNS]
                             + ["prefab:modules/bonus/BonusDefence_Bridge"],
             "mapItemFinalBonus": "prefab:prefabs/FinalBonus",
             "keyPickup": "prefab:prefabs/pickups/Key",
             "giftPickup": "prefab:prefabs/pickups/Gift",
             "alliesInfo": ""},
            {"type": "BaseEnemyObj", "blood": 10, "power": 10, "armor": 1},
        ],
        children=[nest("prefabs/track/StartGround", "StartGround")]))


# ---------------------------------------------------------------------------
# The viewer scene: modules end to end as the track building lays them, a
# castle at the end, a small crowd at the start, the in-run camera.


def viewer_doc(names, castle="Castle1", camera_z=0.0, pitch=27.0, height=14.0, back=18.0,
               fog=(90, 220)):
    by_name = {m.name: m for m in MODULES + LEVELS}
    objects = [
        node("RenderSettings", components=[{
            "type": "RenderSettings", "clearColor": "#7fbcea", "ambient": "#76839c", "fog": True,
            "fogColor": "#cde3ef", "fogStart": fog[0], "fogEnd": fog[1]}]),
        node("Sun", rot=(48, -40, 0), components=[{"type": "Light", "color": "#fff2dc", "intensity": 0.95}]),
        node("MainCamera", pos=(0, height, camera_z - back), rot=(pitch, 0, 0), components=[
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 400}]),
        nest("prefabs/track/StartGround", "StartGround"),
        nest("prefabs/track/StartPiece", "StartPiece", pos=(0, 0, BOX)),
    ]
    crowd = [nest("prefabs/MainPlayer", pos=(0, 0, 0))]
    for i, (x, z) in enumerate(group_positions(11, 0.0, -1.6)):
        crowd.append(nest("prefabs/Soldier", pos=(x, 0, z)))
    objects.append(node("Crowd", children=crowd))
    z = 2 * BOX
    prev = None
    for name in names:
        m = by_name[name]
        z = z + m.length / 2 * BOX if prev is None else z + (prev.length + m.length) / 2 * BOX
        folder = "prefabs/levels" if m in LEVELS else f"modules/{m.kind}"
        objects.append(nest(f"{folder}/{m.name}", pos=(0, 0, z)))
        prev = m
    z_end = z + prev.length / 2 * BOX
    if castle:
        objects.append(nest(f"prefabs/castles/{castle}", pos=(0, 0, z_end)))
    return {"objects": objects}


# ---------------------------------------------------------------------------
# Design notes.


OBSTACLE_KINDS = ["LongBox", "Panel", "Crusher", "BouncingSphere", "PulsingSphere", "Springs",
                  "SawLap", "Saw", "TrapSaw", "Hammer", "Axe", "SpikeWall", "StabbingSpikes",
                  "SpikePit", "SpikeGap", "Barrier", "SpinBarrier", "Roller", "Spinner",
                  "SlidingSpikes", "Crates", "Jail", "Wall", "Gunman"]
PAD_KINDS = ["SpeedPad", "JumpPads", "Button", "FloorTrap"]


def inventory_cells(m):
    kinds = [h.kind for h in m.hazards]
    def listed(pool):
        seen = []
        for k in kinds:
            if k in pool and USES[k] not in seen:
                seen.append(USES[k])
        return ", ".join(seen) or "—"
    coins = sum(h.opts["count"] for h in m.hazards if h.kind == "Coins")
    pickups = [f"{coins} coins"] if coins else []
    if m.anchor:
        pickups.append("item anchor")
    return listed(OBSTACLE_KINDS), listed(PAD_KINDS), ", ".join(pickups) or "—"


def module_section(title, m):
    flags = []
    if m.over_begin:
        flags.append("isOverBegin")
    if not m.empty_end:
        flags.append("not isEmptyEnd")
    out = [title + (f" ({', '.join(flags)})" if flags else ""), "", m.note, "",
           f"- Neutrals: {', '.join(str(g[0]) for g in m.groups)}"
           + "".join(f" + {h.opts['prisoners']} in the jail" for h in m.hazards
                     if h.kind == "Jail" and h.opts.get("prisoners"))
           + f" ({m.neutral_count()} in all)"]
    if m.anchor:
        out.append(f"- Item anchor: x {m.anchor[0]}, box {m.anchor[1]}")
    out += [f"- {hazard_line(h, j + 1)}" for j, h in enumerate(m.hazards)]
    return out + [""]


def readme():
    kinds = ["jump", "ordinary", "speed"]
    out = ["# Track modules", "",
           "Written by `tools/make_modules.py`; the JSON files are what the game loads.", "",
           "A module's root is its centre and carries its `ItemMapModel`; its content spans",
           "`lenght` boxes of 6.25 units along +z. Every module has `Ground` (the track 16 wide,",
           "white fences at x = ±8, grass), `Decor`, `Neutrals` (groups of `prefabs/NeutralSoldier`),",
           "`Obstacles` (copies of the prefabs of `prefabs/obstacles`, `prefabs/pads`,",
           "`prefabs/TrapButton` and `prefabs/pickups/Coin`, named `<n>_<kind>` as listed below)",
           "and usually an `ItemAnchor` (where a key or gift may appear). A gunman",
           "(`prefabs/battle/EnemyGunman`) stands turned toward the crowd; its detector 12 units",
           "before it starts a gun fight that costs the crowd one soldier.", "",
           "**The order of each list in `prefabs/LevelRoot.json` is a saved format**: a saved track",
           "names modules by kind and index, so add new modules at the end of their list and never",
           "remove or reorder one.", "",
           "Difficulty guide: 1 one slow obstacle or none, 2 two obstacles or one fast one, 3 a",
           "combination that needs steering with the groups behind danger, 4 end modules that test",
           "everything with big groups as the prize.", "",
           "Placement rules: the first hazard stands at least 1.5 boxes in; no neutral stands where",
           "a hazard reaches (the content test runs every module's obstacles and presses every",
           "button to check it); a jump pad throws a soldier 13.4 units from its far edge, so its",
           "gap of spikes (still `SpikePit`s, slide switched off) lies inside that flight; every",
           "module keeps a safe line for a player who looks ahead. A boost lasts 4.2 s, about 148",
           "units: it carries the crowd through the rest of a speed module and into the next.", "",
           "## Inventory", "",
           "| List | # | Module | d | Obstacles | Pads and traps | Pickups |",
           "|---|---|---|---|---|---|---|"]
    for kind in kinds:
        for i, m in enumerate([m for m in MODULES if m.kind == kind]):
            cells = inventory_cells(m)
            out.append(f"| {kind} | {i} | {m.name} | {m.hard} | {cells[0]} | {cells[1]} | {cells[2]} |")
    for i, m in enumerate(LEVELS):
        cells = inventory_cells(m)
        out.append(f"| mapStart | {i} | Level{i + 1} | — | {cells[0]} | {cells[1]} | {cells[2]} |")
    out.append("")
    for kind in kinds:
        out += [f"## {kind}", ""]
        for i, m in enumerate([m for m in MODULES if m.kind == kind]):
            out += module_section(
                f"### {i}. {m.name} — {m.length} boxes, difficulty {m.hard}", m)
    out += ["## Handmade levels (`prefabs/levels/`)", ""]
    for i, m in enumerate(LEVELS):
        out += module_section(f"### Level {i + 1} — {m.length} boxes", m)[:-1]
        cfg = LEVEL_CONFIGS[i + 1]
        out.append(f"- Enemies (`LevelConfig/Level{i + 1}`): " + json.dumps(cfg, separators=(",", ":")))
        out.append("")
    out += ["## Castles (`prefabs/castles/`)", "",
            "Shared layout, in the castle's own z (0 = end of the track): pre-battle trigger 1.5,",
            "battle trigger 8, crowd anchor 26, defenders' anchor 38 (boss at 48), spawners at",
            "z 50 (x ±9), front wall and gate 58, gate path 58 → 61.5, king spawn 55.5, hero dance",
            "51.5. The distances suit the battle camera, which frames from about 15 units ahead of",
            "the crowd's centre. The plaza and the courtyard carry solid colliders tagged",
            "\"Terrain\" for the thrown king.", ""]
    for c in CASTLES:
        out.append(f"- {c.name}: {c.note}")
    out += ["", "## Bonus track", "",
            "- `modules/bonus/BonusRun_CoinRoad`: a bonus map that is a track; the final bonus",
            "  is built at its end. " + BONUS_RUNS[0].note,
            f"  Neutrals: {', '.join(str(g[0]) for g in BONUS_RUNS[0].groups)}; coin rows: "
            + "; ".join(hazard_line(h, j + 1).split(" at ", 1)[1]
                        for j, h in enumerate(BONUS_RUNS[0].hazards)) + ".",
            ""]
    return "\n".join(out)


def main():
    global ASSETS
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "assets"))
    ap.add_argument("--viewer", help="only write a viewer scene of these modules (comma list)")
    ap.add_argument("--castle", default="Castle1")
    ap.add_argument("--camera-z", type=float, default=0.0)
    ap.add_argument("--pitch", type=float, default=27.0)
    ap.add_argument("--height", type=float, default=14.0)
    ap.add_argument("--back", type=float, default=18.0)
    ap.add_argument("--out", help="where --viewer writes its scene")
    args = ap.parse_args()
    ASSETS = os.path.normpath(args.assets)
    if args.viewer:
        doc = viewer_doc(args.viewer.split(","), None if args.castle == "none" else args.castle,
                         args.camera_z, args.pitch, args.height, args.back)
        with open(args.out, "w") as f:
            f.write(dumps(doc) + "\n")
        return
    write_materials()
    write_track_bases()
    write_start()
    write_castles()
    write_modules()
    write_levels()
    write_level_root()
    write("scenes/modules.json",
          viewer_doc(["Ordinary1_OpenField", "Jump2_SpikeGap"], "Castle1"))
    # The defence levels, the final bonus and their parts come from make_bonus.py.
    import make_bonus
    bonus_readme = make_bonus.write_all(ASSETS)
    with open(os.path.join(ASSETS, "modules", "README.md"), "w") as f:
        f.write(readme() + "\n" + bonus_readme)
    print(f"wrote {len(WRITTEN) + len(make_bonus.WRITTEN) + 1} files under {ASSETS}")


if __name__ == "__main__":
    main()
