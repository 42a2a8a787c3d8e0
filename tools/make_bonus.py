#!/usr/bin/env python3
"""Writes the bonus content: the defence levels, the final bonus and their parts.

Out come assets/modules/bonus/BonusDefence*.json (the bonus levels, each a
BonusLevelController arena), assets/prefabs/FinalBonus.json (the treasure chest
at the end of a bonus track), assets/prefabs/bonus/*.json (the defender and
enemy templates, the loot and the effects), the materials they use and the
viewer scenes assets/scenes/bonus*.json and assets/scenes/finalbonus.json.
tools/make_modules.py runs this too, after the track content.

The written JSON files are what designers edit; running this again overwrites
them, so keep working from the descriptions here when you mean to.

Coordinates of a defence level (its root stays at the origin; the level
generator builds it at its own pose): the defenders hold the line near z 0
with the hero at (0, 0, 3), facing +z; the enemies march from their castle
(z about 50) toward the attack line at z 16. The bonus camera looks from
(0, 19.5, -12) down 30 degrees on a 16:9 screen (4 further back on a taller
one), so the screen's lower edge is near z -4.

Usage: tools/make_bonus.py [--assets DIR]
"""

import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_modules as mm  # noqa: E402  (the shared node helpers)
from make_modules import BOX, box_collider, decor, mesh, nest, node, particle  # noqa: E402

write = mm.write  # into mm.ASSETS, counted in mm.WRITTEN
WRITTEN = mm.WRITTEN


# ---------------------------------------------------------------------------
# Materials.

MATERIALS = {
    "GoldBright": {"color": "#ffd23a", "smoothness": 0.9, "emission": "#4a3300"},
    "GoldDark": {"color": "#d99a1c", "smoothness": 0.8, "emission": "#2a1800"},
    "GemRuby": {"color": "#ff2d55", "smoothness": 0.95, "emission": "#5a0014"},
    "GemEmerald": {"color": "#2fe08a", "smoothness": 0.95, "emission": "#003d1e"},
    "GemSapphire": {"color": "#3d82ff", "smoothness": 0.95, "emission": "#001a55"},
    "GemAmethyst": {"color": "#b35cff", "smoothness": 0.95, "emission": "#2c0052"},
    "ChestWoodDark": {"color": "#7a4522", "smoothness": 0.2},
    "ChestRed": {"color": "#c8322a", "smoothness": 0.35},
    "PitDark": {"color": "#3a3040", "smoothness": 0.05},
    "SpikeIron": {"color": "#55555e", "smoothness": 0.7},
    "SpikeRed": {"color": "#d8321e", "smoothness": 0.3},
    "Water": {"color": "#3fa7e8", "smoothness": 0.9, "emission": "#06202e"},
    "WaterFoam": {"color": "#dff4ff", "smoothness": 0.5},
    "Torch": {"color": "#ffb13a", "smoothness": 0.2, "emission": "#ff7a00", "unlit": True},
    "Courtyard": {"color": "#d9ccae", "smoothness": 0.05},
    # The enemy's death effect takes these colours (CharactersDeathFX: root, first child).
    "BonusBlood": {"color": "#e02a2a"},
    "BonusCoinSpark": {"color": "#ffd84a"},
}


def write_materials():
    for name, doc in MATERIALS.items():
        write(f"materials/{name}.json", doc)


# ---------------------------------------------------------------------------
# Effects.


UP = (-90, 0, 0)  # turns an emitter's +z (a cone's axis) to +y


def burst(name, count, life, speed, size, color, shape, gravity=0.0, pos=None, rot=None,
          active=True, play=True, additive=False, fade=True, shrink=(1.0, 0.2), duration=0.2,
          extra=None, children=None):
    """A one-shot burst of particles; `color` is one colour or a (min, max) pair."""
    fields = dict(playOnAwake=play, looping=False, duration=duration, rateOverTime=0,
                  bursts=[{"time": 0, "count": count}], startLifetime=list(life),
                  startSpeed=list(speed), startSize=list(size),
                  startColor=color if isinstance(color, str) else {"min": color[0], "max": color[1]},
                  gravityModifier=gravity, shape=shape, simulationSpace="World",
                  maxParticles=max(16, count * 2), additive=additive,
                  sizeOverLifetime={"enabled": True, "from": shrink[0], "to": shrink[1]})
    if fade:
        fields["colorOverLifetime"] = {"enabled": True, "from": "#ffffffff", "to": "#ffffff00"}
    if extra:
        fields.update(extra)
    n = node(name, pos=pos, rot=rot, components=[particle(**fields)], children=children)
    if not active:
        n["active"] = False
    return n


def sphere(radius, pos=(0, 0, 0)):
    return {"type": "Sphere", "radius": radius, "position": list(pos)}


def cone(angle, radius, pos=(0, 0, 0)):
    return {"type": "Cone", "angle": angle, "radius": radius, "position": list(pos)}


def write_effects():
    # An enemy's death: red splash (coloured by the death effect), a fountain of
    # gold sparks (its first child, coloured gold) and a few big coins popping up.
    write("prefabs/bonus/fx/EnemyDeath.json", burst(
        "EnemyDeath", 26, (0.5, 0.9), (3.5, 7.5), (0.22, 0.42), "#e02a2a", sphere(0.35, (0, 1, 0)),
        gravity=1.6, play=False, fade=False, shrink=(1.0, 0.3), children=[
            burst("CoinSparks", 18, (0.6, 1.1), (4, 8), (0.12, 0.26), "#ffd84a",
                  cone(25, 0.3), pos=(0, 1.2, 0), rot=UP, gravity=1.4, play=False, additive=True),
            burst("Coins", 5, (0.7, 1.0), (5, 7), (0.45, 0.6), ("#ffd23a", "#ffe680"),
                  cone(12, 0.2), pos=(0, 1.4, 0), rot=UP, gravity=2.0, play=False, fade=False,
                  shrink=(1.0, 0.8)),
            burst("Flash", 6, (0.12, 0.2), (0.5, 1.5), (1.2, 1.8), "#fff3c0",
                  sphere(0.2, (0, 1, 0)), play=False, additive=True),
        ]))
    # A bullet hitting the chest: wood splinters and a golden glint.
    write("prefabs/bonus/fx/ChestHit.json", burst(
        "ChestHit", 8, (0.25, 0.5), (2, 5), (0.1, 0.22), ("#c98a4a", "#8a5a2b"), cone(60, 0.1),
        rot=(0, 180, 0), gravity=1.5, children=[
            burst("Glint", 3, (0.1, 0.18), (0.2, 0.6), (0.4, 0.7), "#ffe9a0", sphere(0.05),
                  additive=True),
        ]))


# ---------------------------------------------------------------------------
# Soldier templates of the bonus level.


def write_soldiers():
    # A defender: a crowd soldier that fights here (its firing events come with the
    # soldier's model). It does not gather anyone and its troop animator stays off:
    # NeutralController plays its states directly.
    write("prefabs/bonus/BonusDefender.json", {
        "prefab": "prefabs/NeutralSoldier", "name": "Bonus Defender",
        "overrides": [
            {"path": "", "component": "AllyTroopAnimator", "fields": {"enabled": False}},
            {"path": "JoinTrigger", "active": False},
        ],
        "components": [{"type": "NeutralController", "allyMAT": "Ally"}],
    })
    # An enemy: a red soldier on a dynamic body, so it falls into the pits; its
    # hit collider (tagged "EnemyChars", on the Enemy layer) meets bullets, the
    # attack zones, the floor and the dead zones.
    write("prefabs/bonus/BonusEnemy.json", {
        "prefab": "prefabs/SoldierEnemy", "name": "Bonus Enemy",
        "overrides": [{"path": "Model", "components": [{"type": "EnemyAnimationEvent"}]}],
        "components": [
            {"type": "Rigidbody", "mass": 1, "drag": 0.5, "constraints": 112},
            {"type": "EnemyController", "anim": "Model", "enemyMAT": "SoldierEnemy",
             "skinnedMesh": "Model/Body"},
            {"type": "CharactersDeathFX", "deathFX": "prefab:prefabs/bonus/fx/EnemyDeath",
             "enemyChar1": "BonusBlood", "enemyChar2": "BonusCoinSpark", "fxScale": 1},
        ],
        "children": [
            node("HitCollider", tag="EnemyChars", layer="Enemy", components=[
                {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.45, "height": 2.0},
                {"type": "EnemyColliderHandle", "bloodFX": "HitCollider/Blood"},
            ], children=[
                burst("Blood", 8, (0.25, 0.45), (2, 4), (0.14, 0.28), ("#ff3b30", "#b01010"),
                      cone(35, 0.15), pos=(0, 1.2, 0), gravity=1.2, play=False, fade=False),
            ]),
        ],
    })


# ---------------------------------------------------------------------------
# Pieces of the arenas.


def coin_stack(name, pos, height, rng):
    coins = []
    for i in range(height):
        coins.append(mesh(f"Coin{i + 1}", "Cylinder", "GoldBright" if i % 2 else "Coin",
                          pos=(rng.uniform(-0.05, 0.05), 0.06 + i * 0.12, rng.uniform(-0.05, 0.05)),
                          rot=(0, rng.uniform(0, 360), 0), scale=(0.7, 0.06, 0.7)))
    return node(name, pos=pos, children=coins)


def gold_pile(name, pos, size, rng, gems=2):
    """A heap of gold with a few coins and gems on it."""
    parts = [mesh("Heap", "Sphere", "GoldBright", pos=(0, 0, 0), scale=(size * 1.6, size * 0.8, size * 1.4)),
             mesh("Heap2", "Sphere", "GoldDark", pos=(size * 0.5, -0.05, size * 0.3),
                  scale=(size * 1.0, size * 0.6, size * 1.0))]
    for i in range(5):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0.3, 0.7) * size
        parts.append(mesh(f"Coin{i + 1}", "Cylinder", "Coin",
                          pos=(math.cos(a) * d, size * 0.3 + rng.uniform(0, 0.1), math.sin(a) * d),
                          rot=(rng.uniform(20, 70), rng.uniform(0, 360), 0), scale=(0.5, 0.05, 0.5)))
    for i in range(gems):
        parts.append(mesh(f"Gem{i + 1}", "Pyramid", ("GemRuby", "GemEmerald", "GemSapphire")[i % 3],
                          pos=(rng.uniform(-0.4, 0.4) * size, size * 0.35, rng.uniform(-0.3, 0.3) * size),
                          rot=(180 if i % 2 else 0, rng.uniform(0, 90), 0), scale=0.35 * size))
    return node(name, pos=pos, children=parts)


def floor_piece(name, x0, x1, z0, z1, material):
    """Ground the enemies walk on: its top at y 0, a solid collider under the surface."""
    return node(name, pos=((x0 + x1) / 2, -0.1, (z0 + z1) / 2), scale=(x1 - x0, 0.2, z1 - z0),
                tag="Terrain", components=[
                    {"type": "MeshFilter", "mesh": "Cube"},
                    {"type": "MeshRenderer", "materials": [material]},
                    box_collider((1, 1, 1))])


def field_with_holes(width_half, z0, z1, holes, material):
    """The field from z0 to z1 with rectangular holes (x0, x1, hz0, hz1) in one band of z."""
    pieces = []
    hz0 = min(h[2] for h in holes)
    hz1 = max(h[3] for h in holes)
    pieces.append(floor_piece("Near", -width_half, width_half, z0, hz0, material))
    pieces.append(floor_piece("Far", -width_half, width_half, hz1, z1, material))
    edges = sorted(holes)
    x = -width_half
    for i, (x0, x1, _a, _b) in enumerate(edges):
        if x0 > x:
            pieces.append(floor_piece(f"Band{i + 1}", x, x0, hz0, hz1, material))
        x = x1
    if x < width_half:
        pieces.append(floor_piece(f"Band{len(edges) + 1}", x, width_half, hz0, hz1, material))
    return pieces


# Everything under the field lies below the game scene's far ground (a plane at
# y -0.15 that the background keeps under the whole world), so a hole shows its
# bottom just above that plane: what falls in sinks out of sight.
HOLE_BOTTOM = -0.12


def spike_pit(name, x0, x1, z0, z1, depth=3.0):
    """A pit the enemies fall into: a dark bottom bristling with spikes, hazard rims,
    and the dead zone `depth` down."""
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    parts = [
        mesh("Bed", "Cube", "PitDark", pos=(0, HOLE_BOTTOM - 0.01, 0), scale=(w, 0.02, d)),
        mesh("LipL", "Cube", "SpikeIron", pos=(-w / 2 + 0.06, -0.06, 0), scale=(0.12, 0.12, d)),
        mesh("LipR", "Cube", "SpikeIron", pos=(w / 2 - 0.06, -0.06, 0), scale=(0.12, 0.12, d)),
    ]
    # Orange and black rims so the danger reads from afar.
    for side, tag in ((-1, "L"), (1, "R")):
        parts.append(mesh(f"Rim{tag}", "Cube", "HazardMark", pos=(side * (w / 2 + 0.12), 0.03, 0),
                          scale=(0.24, 0.06, d + 0.48)))
    for side, tag in ((-1, "Near"), (1, "Far")):
        parts.append(mesh(f"Rim{tag}", "Cube", "HazardMark", pos=(0, 0.03, side * (d / 2 + 0.12)),
                          scale=(w, 0.06, 0.24)))
    spikes = []
    n = int(d / 1.1)
    for i in range(n):
        z = -d / 2 + (i + 0.5) * d / n
        for j, x in enumerate((-w / 4, w / 4)):
            spikes.append(node(f"Spike{i + 1}_{j + 1}", pos=(x, HOLE_BOTTOM, z + (0.3 if j else -0.3)), children=[
                mesh("Base", "Cylinder", "SpikeRed", pos=(0, 0.06, 0), scale=(0.5, 0.06, 0.5)),
                mesh("Tip", "Cone", "SpikeIron", pos=(0, 0.4, 0), scale=(0.34, 0.62, 0.34))]))
    parts.append(node("Spikes", children=spikes))
    parts.append(node("DeadZone", pos=(0, -depth + 0.2, 0), components=[
        box_collider((w, 0.4, d)), {"type": "DeadZone"}]))
    return node(name, pos=(cx, 0, cz), children=parts)


def sandbag_line(name, z, half, rng):
    bags = []
    x = -half
    i = 0
    while x <= half + 0.01:
        i += 1
        bags.append(mesh(f"Sandbag{i}", "Capsule", "Sandbag",
                         pos=(x, 0.28, rng.uniform(-0.08, 0.08)), rot=(0, rng.uniform(-6, 6), 90),
                         scale=(0.56, 0.72, 0.62)))
        x += 1.35
    # Crates at both ends of the line.
    for side, tag in ((-1, "L"), (1, "R")):
        bags.append(mesh(f"Crate{tag}", "Cube", "ChestWood", pos=(side * (half + 1.2), 0.5, 0),
                         rot=(0, side * 12, 0), scale=1.0))
        bags.append(mesh(f"CrateTop{tag}", "Cube", "ChestWoodDark", pos=(side * (half + 1.25), 1.25, 0.1),
                         rot=(0, side * -8, 0), scale=0.55))
    return node(name, pos=(0, 0, z), children=bags)


def enemy_castle(pos, big=False):
    """The enemies' castle, its front to -z. The castle object is turned 180 degrees
    (the bonus level puts it back to 180 after every shake), its model 180 back."""
    s = 1.15 if big else 1.0
    parts = [
        nest("prefabs/castles/Gatehouse", "Gatehouse", scale=(1, s, 1)),
        nest("prefabs/castles/Gate", "Gate", pos=(0, 0, -0.6)),
        nest("prefabs/castles/WallSegment", "WallL", pos=(-7, 0, 0), scale=(1, s, 1)),
        nest("prefabs/castles/WallSegment", "WallR", pos=(7, 0, 0), scale=(1, s, 1)),
        nest("prefabs/castles/Tower", "TowerL", pos=(-10.5, 0, 0), scale=(1.7, 1.15 * s, 1.7)),
        nest("prefabs/castles/Tower", "TowerR", pos=(10.5, 0, 0), scale=(1.7, 1.15 * s, 1.7)),
        nest("prefabs/castles/Flag", "Flag", pos=(0, 7.6 * s + 1.2, 0.5), scale=1.2),
        nest("prefabs/castles/Flag", "FlagL", pos=(-10.5, 13.5 * s, 0), scale=0.9),
        nest("prefabs/castles/Flag", "FlagR", pos=(10.5, 13.5 * s, 0), scale=0.9),
    ]
    for side, tag in ((-1, "L"), (1, "R")):
        parts.append(mesh(f"Banner{tag}", "Cube", "Flag", pos=(side * 7, 3.6 * s, -1.06),
                          scale=(1.6, 3.2, 0.06)))
        parts.append(mesh(f"BannerBar{tag}", "Cube", "GoldBright", pos=(side * 7, 5.3 * s, -1.1),
                          scale=(1.9, 0.18, 0.12)))
    if big:
        parts.append(nest("prefabs/castles/Keep", "Keep", pos=(0, 0, 9), scale=0.85))
        parts.append(nest("prefabs/castles/Flag", "KeepFlag", pos=(0, 14.5, 9), scale=1.4))
        for side, tag in ((-1, "L"), (1, "R")):
            parts.append(nest("prefabs/castles/WallSegment", f"Side{tag}", pos=(side * 12.5, 0, 5),
                              rot=(0, 90, 0), scale=(1.5, s, 1)))
    dust = burst("Dust", 14, (0.6, 1.1), (1.0, 2.6), (1.6, 2.8), ("#d6c7a6c0", "#b8a888a0"),
                 {"type": "Box", "boxSize": [22, 0.5, 1], "position": [0, 0.3, -1.8]},
                 gravity=-0.05, play=False, shrink=(0.7, 1.3), duration=0.3)
    # The dust lies in the castle object's own frame (turned 180): its -z front is +z here.
    dust["components"][0]["shape"]["position"] = [0, 0.3, 1.8]
    return node("Castle", pos=pos, rot=(0, 180, 0), children=[
        node("Model", rot=(0, 180, 0), children=parts), dust])


def home_gate(z):
    """The defenders' own gate behind their line, its front toward the enemies (+z)."""
    return node("Gate", pos=(0, 0, z), rot=(0, 180, 0), children=[
        nest("prefabs/castles/Gatehouse", "Gatehouse"),
        nest("prefabs/castles/Gate", "Door", pos=(0, 0, -0.6)),
        nest("prefabs/castles/WallSegment", "WallL", pos=(-7, 0, 0)),
        nest("prefabs/castles/WallSegment", "WallR", pos=(7, 0, 0)),
        nest("prefabs/castles/WallSegment", "WallL2", pos=(-11, 0, 0)),
        nest("prefabs/castles/WallSegment", "WallR2", pos=(11, 0, 0)),
        mesh("BannerL", "Cube", "Banner", pos=(-7, 3.6, -1.06), scale=(1.6, 3.2, 0.06)),
        mesh("BannerR", "Cube", "Banner", pos=(7, 3.6, -1.06), scale=(1.6, 3.2, 0.06)),
    ])


def attack_zone(z, half, reach):
    """The enemies' goal: the attack line (AttackZoneEnemy) at z, and in front of it the
    range in which they become the defenders' targets (AttackZoneAlly), `reach` deep."""
    return node("AttackZone", pos=(0, 0, z), children=[
        node("EnemyLine", components=[box_collider((half * 2, 4, 2), (0, 2, 0), trigger=True),
                                      {"type": "AttackZoneEnemy"}]),
        node("AllyRange", components=[box_collider((half * 2, 4, reach), (0, 2, 1 + reach / 2), trigger=True),
                                      {"type": "AttackZoneAlly"}]),
    ])


def markers(z, half_row):
    # The markers' parent is turned 180 degrees: marker 0's local x +half is world -half.
    return node("AllyPositions", pos=(0, 0, z), rot=(0, 180, 0), children=[
        node("AllyPosition0", pos=(half_row, 0, 0)), node("AllyPosition1", pos=(-half_row, 0, 0))])


def treasure_row(rng, z0, z1, xs, prefix, holes=()):
    """Coin stacks and gold piles along the sides of the field, clear of the lanes
    and of the holes (x0, x1, z0, z1) in it."""
    items = []
    n = 0
    z = z0
    while z < z1:
        for x in xs:
            if any(h[0] - 1.5 <= x <= h[1] + 1.5 and h[2] - 1.5 <= z <= h[3] + 1.5 for h in holes):
                continue
            n += 1
            if n % 3 == 0:
                items.append(gold_pile(f"{prefix}Pile{n}", (x + rng.uniform(-0.6, 0.6), 0.15, z), rng.uniform(0.8, 1.2), rng))
            else:
                items.append(coin_stack(f"{prefix}Stack{n}", (x + rng.uniform(-0.8, 0.8), 0, z + rng.uniform(-0.8, 0.8)),
                                        rng.randint(4, 9), rng))
        z += rng.uniform(3.5, 5.0)
    return items


def torch(name, pos):
    return node(name, pos=pos, children=[
        mesh("Pole", "Cylinder", "GateWoodDark", pos=(0, 1.1, 0), scale=(0.16, 1.1, 0.16)),
        mesh("Bowl", "Cylinder", "GateIron", pos=(0, 2.25, 0), scale=(0.5, 0.12, 0.5)),
        mesh("Fire", "Cone", "Torch", pos=(0, 2.7, 0), scale=(0.45, 0.7, 0.45)),
        node("Flame", pos=(0, 2.6, 0), rot=UP, components=[particle(
            playOnAwake=True, looping=True, duration=1, rateOverTime=14, startLifetime=[0.4, 0.7],
            startSpeed=[0.6, 1.4], startSize=[0.25, 0.5], startColor={"min": "#ffd35a", "max": "#ff6a1a"},
            gravityModifier=-0.15, shape=cone(15, 0.15), simulationSpace="World", additive=True,
            maxParticles=24, sizeOverLifetime={"enabled": True, "from": 1, "to": 0.2})]),
    ])


# ---------------------------------------------------------------------------
# The defence levels.

ARENA_HALF = 16.0
HERO_Z = 3.0  # where the hero stands (the crowd's origin + 3)
# Laid out for the bonus camera: from (0, 19.5, -12) down 30 degrees (fov 75; the
# follow offset is the running one, (0, 14, camZ)). On a 16:9 screen the spawn
# button hides the ground from z -1 to 2 and the bottom banner the ground below
# it, so the hero's post stands just beyond the button and the rows further on.
MARKER_Z = 12.5   # the first row; the next ones 1.5 back each
BARRIER_Z = 14.6
LINE_Z = 20.0     # the enemies' goal and attack line
REACH = 10.0      # how deep the defenders' range reaches beyond the line
PITS_Z = (26.0, 36.0)
SPAWNER_Z = -3.0  # the defenders come from below the screen's edge
GATE_Z = -14.0  # behind the win shot, which looks from (0, 9, -9)


def defence_module(name, note, seed, *, floor_material, holes, pits, castle_z, big_castle,
                   spawner_z, row_half, marker_z, extra):
    rng = random.Random(seed)
    z_near, z_far = -16.0, castle_z + 12.0
    ground = field_with_holes(ARENA_HALF, z_near, z_far, holes, floor_material)
    # Grass all around the field, never under it (the holes show their pits).
    outer = 70.0
    ground.append(mesh("GrassL", "Cube", "Grass", pos=(-(ARENA_HALF + outer / 2), -0.16, 20),
                       scale=(outer, 0.2, 180)))
    ground.append(mesh("GrassR", "Cube", "Grass", pos=(ARENA_HALF + outer / 2, -0.16, 20),
                       scale=(outer, 0.2, 180)))
    ground.append(mesh("GrassNear", "Cube", "Grass", pos=(0, -0.16, z_near - 30), scale=(ARENA_HALF * 2, 0.2, 60)))
    ground.append(mesh("GrassFar", "Cube", "Grass", pos=(0, -0.16, z_far + 30), scale=(ARENA_HALF * 2, 0.2, 60)))
    for side, tag in ((-1, "L"), (1, "R")):
        ground.append(nest("prefabs/track/Fence", f"Fence{tag}", pos=(side * (ARENA_HALF + 0.5), 0, (z_near + z_far) / 2),
                           scale=(1, 1, (z_far - z_near) / BOX)))
    dec = decor(name, 16, density=0.9, min_x=ARENA_HALF + 2.5)
    dec["position"] = [0, 0, (z_near + z_far) / 2]
    ground.append(dec)
    ground.append(node("Treasure", children=treasure_row(rng, BARRIER_Z, castle_z - 3.0, (-12.5, 12.5), "Side", holes)
                       + [gold_pile("CastlePileL", (-13.5, 0.3, castle_z - 4), 1.8, rng, gems=4),
                          gold_pile("CastlePileR", (13.5, 0.3, castle_z - 4), 1.8, rng, gems=4)]))
    # Coins strewn over no man's land, between the sandbags and the attack line.
    strewn = []
    for i in range(26):
        strewn.append(mesh(f"Coin{i + 1}", "Cylinder", "Coin" if i % 3 else "GoldBright",
                           pos=(rng.uniform(-13, 13), 0.03, rng.uniform(BARRIER_Z + 1.0, LINE_Z - 1.0)),
                           rot=(rng.uniform(-8, 8), rng.uniform(0, 360), rng.uniform(-8, 8)),
                           scale=(0.6, 0.03, 0.6)))
    ground.append(node("StrewnCoins", children=strewn))
    ground.append(node("Torches", children=[
        torch(f"Torch{i + 1}", (side * (ARENA_HALF - 1.0), 0, z))
        for i, (side, z) in enumerate(((-1, BARRIER_Z), (1, BARRIER_Z), (-1, 34), (1, 34)))]))
    # The hero's post behind the lines: a blue carpet and two banners.
    ground.append(node("CommandPost", pos=(0, 0, HERO_Z), children=[
        mesh("Carpet", "Cube", "Banner", pos=(0, 0.01, 0), scale=(2.4, 0.02, 2.0)),
        mesh("CarpetTrim", "Cube", "GoldBright", pos=(0, 0.005, 0), scale=(2.6, 0.01, 2.2))] + [
        node(f"Banner{tag}", pos=(side * 1.9, 0, -0.6), children=[
            mesh("Pole", "Cylinder", "FlagPole", pos=(0, 1.5, 0), scale=(0.12, 1.5, 0.12)),
            mesh("Cloth", "Cube", "Banner", pos=(-side * 0.6, 2.4, 0), scale=(1.1, 0.7, 0.06)),
            mesh("Tip", "Sphere", "GoldBright", pos=(0, 3.05, 0), scale=0.24)])
        for side, tag in ((-1, "L"), (1, "R"))]))
    doc = node(
        name,
        components=[
            {"component": "ItemMapModel", "type": 2, "lenght": 8, "isOverBegin": False,
             "isEmptyEnd": True, "hardlevel": 1, "posStart": 0},
            {"type": "BonusLevelController", "enemyCount": 50, "allyCount": 0,
             "allySpawner": "AllySpawner", "enemySpawner": "EnemySpawner",
             "attackZone": "AttackZone",
             "allyPosition": ["AllyPositions/AllyPosition0", "AllyPositions/AllyPosition1"],
             "barrier": "Barrier", "gate": "Gate", "castle": "Castle",
             "enemyTemplate": "prefab:prefabs/bonus/BonusEnemy",
             "allyTemplate": "prefab:prefabs/bonus/BonusDefender",
             "castleDust": "Castle/Dust"},
        ],
        children=[
            node("Ground", children=ground),
            node("AllySpawner", pos=(0, 0, SPAWNER_Z)),
            node("EnemySpawner", pos=(0, 0, spawner_z)),
            attack_zone(LINE_Z, ARENA_HALF, REACH),
            markers(marker_z, row_half),
            sandbag_line("Barrier", BARRIER_Z, 9.45, rng),
            home_gate(GATE_Z),
            enemy_castle((0, 0, castle_z), big_castle),
            node("DeadZones", children=pits),
        ] + extra)
    write(f"modules/bonus/{name}.json", doc)
    return note


def write_defence_levels():
    notes = []
    # A meadow before a small castle; spike pits swallow the two outer lanes.
    pits = [(-7.3, -5.2) + PITS_Z, (4.2, 6.3) + PITS_Z]
    notes.append(("BonusDefence", defence_module(
        "BonusDefence",
        "A meadow before a small castle: spike pits swallow the enemies of the outer lanes.",
        "BonusDefence", floor_material="TrackSand", holes=pits,
        pits=[spike_pit(f"Pit{i + 1}", *p) for i, p in enumerate(pits)],
        castle_z=56.0, big_castle=False, spawner_z=50.0, row_half=7.0, marker_z=MARKER_Z, extra=[])))

    # A stone courtyard; the enemies cross a moat on a narrow bridge, and those
    # beside the bridge fall into the water.
    bridge = 4.2
    moat_z0, moat_z1 = PITS_Z[0], PITS_Z[1] + 0.5
    holes = [(-ARENA_HALF, -bridge, moat_z0, moat_z1), (bridge, ARENA_HALF, moat_z0, moat_z1)]
    moat = []
    for i, (x0, x1, z0, z1) in enumerate(holes):
        w, d = x1 - x0, z1 - z0
        moat.append(node(f"Moat{i + 1}", pos=((x0 + x1) / 2, 0, (z0 + z1) / 2), children=[
            mesh("Water", "Cube", "Water", pos=(0, HOLE_BOTTOM + 0.01, 0), scale=(w, 0.02, d)),
            mesh("FoamNear", "Cube", "WaterFoam", pos=(0, HOLE_BOTTOM + 0.03, -d / 2 + 0.3), scale=(w, 0.02, 0.4)),
            mesh("FoamFar", "Cube", "WaterFoam", pos=(0, HOLE_BOTTOM + 0.03, d / 2 - 0.3), scale=(w, 0.02, 0.4)),
            # Stone kerbs along both banks (no colliders: the enemies walk over them).
            mesh("KerbNear", "Cube", "CastleStoneDark", pos=(0, 0.08, -d / 2 - 0.15), scale=(w, 0.16, 0.3)),
            mesh("KerbFar", "Cube", "CastleStoneDark", pos=(0, 0.08, d / 2 + 0.15), scale=(w, 0.16, 0.3)),
            node("DeadZone", pos=(0, -3.8, 0), components=[box_collider((w, 0.4, d)), {"type": "DeadZone"}]),
        ]))
    rails = []
    for side, tag in ((-1, "L"), (1, "R")):
        rails.append(mesh(f"Rail{tag}", "Cube", "CastleStone", pos=(side * (bridge - 0.15), 0.45, (moat_z0 + moat_z1) / 2),
                          scale=(0.3, 0.3, moat_z1 - moat_z0 + 1)))
        for k in range(6):
            rails.append(mesh(f"Post{tag}{k + 1}", "Cube", "CastleStoneDark",
                              pos=(side * (bridge - 0.15), 0.35, moat_z0 + 0.3 + k * (moat_z1 - moat_z0 - 0.6) / 5),
                              scale=(0.45, 0.7, 0.45)))
        rails.append(mesh(f"Arch{tag}", "Cube", "CastleStoneDark", pos=(side * bridge, -0.7, (moat_z0 + moat_z1) / 2),
                          scale=(0.4, 1.4, moat_z1 - moat_z0)))
    bridge_node = node("Bridge", children=rails + [
        mesh("Deck", "Cube", "CastleStone", pos=(0, 0.01, (moat_z0 + moat_z1) / 2),
             scale=(bridge * 2 - 0.6, 0.04, moat_z1 - moat_z0))])
    notes.append(("BonusDefence_Bridge", defence_module(
        "BonusDefence_Bridge",
        "A stone courtyard before a fortress: the enemies cross a moat on a narrow bridge and "
        "those beside it fall into the water.",
        "BonusDefence_Bridge", floor_material="Courtyard", holes=holes, pits=moat,
        castle_z=60.0, big_castle=True, spawner_z=54.0, row_half=7.0, marker_z=MARKER_Z,
        extra=[bridge_node])))
    return notes


# ---------------------------------------------------------------------------
# The final bonus: the crowd lines up before a treasure chest and shoots it open.


def chest_model(scale_lid=1.0):
    """The closed chest in local units (the chest object is scaled 2): 2.2 wide, 1.3 deep."""
    parts = [
        mesh("Box", "Cube", "ChestWood", pos=(0, 0.55, 0), scale=(2.2, 1.1, 1.3)),
        mesh("Plinth", "Cube", "ChestWoodDark", pos=(0, 0.06, 0), scale=(2.3, 0.12, 1.4)),
        mesh("Lid", "Cylinder", "ChestRed", pos=(0, 1.12, 0), rot=(0, 0, 90), scale=(1.3, 1.1 * scale_lid, 1.3)),
        mesh("LidTrimL", "Cylinder", "GoldBright", pos=(-0.82, 1.12, 0), rot=(0, 0, 90), scale=(1.36, 0.09, 1.36)),
        mesh("LidTrimR", "Cylinder", "GoldBright", pos=(0.82, 1.12, 0), rot=(0, 0, 90), scale=(1.36, 0.09, 1.36)),
        mesh("BandL", "Cube", "GoldBright", pos=(-0.82, 0.55, 0), scale=(0.18, 1.14, 1.36)),
        mesh("BandR", "Cube", "GoldBright", pos=(0.82, 0.55, 0), scale=(0.18, 1.14, 1.36)),
        mesh("Rim", "Cube", "GoldDark", pos=(0, 1.1, 0), scale=(2.26, 0.1, 1.36)),
        mesh("Lock", "Cube", "GoldBright", pos=(0, 0.95, -0.7), scale=(0.42, 0.5, 0.12)),
        mesh("Keyhole", "Cube", "PitDark", pos=(0, 0.92, -0.77), scale=(0.08, 0.2, 0.04)),
        mesh("GemLock", "Sphere", "GemRuby", pos=(0, 1.28, -0.62), scale=0.24),
    ]
    # Gems set in the lid, and coins spilling out under it.
    for i, (x, mat) in enumerate(((-0.45, "GemSapphire"), (0.45, "GemEmerald"))):
        parts.append(mesh(f"LidGem{i + 1}", "Sphere", mat, pos=(x, 1.55, -0.42), scale=0.2))
    rng = random.Random("chest")
    for i in range(9):
        x = -0.9 + i * 0.22
        parts.append(mesh(f"Spill{i + 1}", "Cylinder", "Coin", pos=(x, 1.13, -0.66 + rng.uniform(-0.03, 0.03)),
                          rot=(70 + rng.uniform(-15, 15), rng.uniform(0, 40), 0), scale=(0.24, 0.03, 0.24)))
    return parts


def loot(rng):
    """What the burst throws: coins, gems, the lid and planks, each a small dynamic body
    inside the chest (all within reach of the explosion), hidden until the burst."""
    items = []
    n = 0
    for ix in range(5):
        for iy in range(3):
            for iz in range(3):
                n += 1
                pos = (-1.2 + ix * 0.6 + rng.uniform(-0.05, 0.05), 0.6 + iy * 0.6, -0.6 + iz * 0.6)
                if n % 6 == 0:
                    gem = ("GemRuby", "GemEmerald", "GemSapphire", "GemAmethyst")[(n // 6) % 4]
                    items.append(node(f"Gem{n}", pos=pos, rot=(rng.uniform(0, 360), rng.uniform(0, 360), 0), components=[
                        {"type": "MeshFilter", "mesh": "Pyramid"},
                        {"type": "MeshRenderer", "materials": [gem]},
                        {"type": "SphereCollider", "radius": 0.5},
                        {"type": "Rigidbody", "mass": 0.8, "angularDrag": 0.3}], scale=0.5))
                else:
                    items.append(node(f"Coin{n}", pos=pos, rot=(rng.uniform(0, 180), rng.uniform(0, 360), 0), components=[
                        {"type": "MeshFilter", "mesh": "Cylinder"},
                        {"type": "MeshRenderer", "materials": ["GoldBright" if n % 2 else "Coin"]},
                        {"type": "BoxCollider", "size": [1, 1, 1]},
                        {"type": "Rigidbody", "mass": 1, "angularDrag": 0.2}], scale=(0.55, 0.06, 0.55)))
    # The lid flies off whole: red with its gold rims and gems (a cylinder lying along x).
    lid = node("Lid", pos=(0, 2.3, 0), rot=(0, 0, 90), components=[
        {"type": "BoxCollider", "size": [2.6, 4.4, 2.6]},
        {"type": "Rigidbody", "mass": 1.2, "angularDrag": 0.1}], children=[
        mesh("Shell", "Cylinder", "ChestRed", scale=(2.6, 2.2, 2.6)),
        mesh("RimL", "Cylinder", "GoldBright", pos=(0, -1.64, 0), scale=(2.72, 0.18, 2.72)),
        mesh("RimR", "Cylinder", "GoldBright", pos=(0, 1.64, 0), scale=(2.72, 0.18, 2.72)),
        mesh("Gem1", "Sphere", "GemSapphire", pos=(-1.1, -0.9, -0.84), scale=0.4),
        mesh("Gem2", "Sphere", "GemEmerald", pos=(-1.1, 0.9, -0.84), scale=0.4),
        mesh("Gem3", "Sphere", "GemRuby", pos=(-1.3, 0, 0), scale=0.45)])
    planks = []
    for i, (x, z, ry) in enumerate(((-1.6, -1.4, 10), (1.6, -1.4, -12), (-1.8, 1.2, 80), (1.8, 1.2, -75))):
        planks.append(node(f"Plank{i + 1}", pos=(x, 0.9, z), rot=(0, ry, 0), scale=(2.0, 0.16, 0.5), components=[
            {"type": "MeshFilter", "mesh": "Cube"},
            {"type": "MeshRenderer", "materials": ["ChestWood" if i % 2 else "ChestWoodDark"]},
            {"type": "BoxCollider", "size": [1, 1, 1]},
            {"type": "Rigidbody", "mass": 1.5, "angularDrag": 0.1}]))
    return items, lid, planks


def open_chest():
    """The chest after the burst: its broken box full of gold, shown in the chest's place."""
    rng = random.Random("open")
    parts = [
        mesh("Box", "Cube", "ChestWood", pos=(0, 0.5, 0), scale=(2.2, 1.0, 1.3)),
        mesh("Plinth", "Cube", "ChestWoodDark", pos=(0, 0.06, 0), scale=(2.3, 0.12, 1.4)),
        mesh("BandL", "Cube", "GoldBright", pos=(-0.82, 0.5, 0), scale=(0.18, 1.04, 1.36)),
        mesh("BandR", "Cube", "GoldBright", pos=(0.82, 0.5, 0), scale=(0.18, 1.04, 1.36)),
        mesh("Gold", "Sphere", "GoldBright", pos=(0, 1.0, 0), scale=(2.0, 0.7, 1.15)),
        mesh("Gold2", "Sphere", "GoldDark", pos=(0.4, 1.05, 0.1), scale=(1.0, 0.6, 0.8)),
    ]
    for i in range(7):
        parts.append(mesh(f"Coin{i + 1}", "Cylinder", "Coin",
                          pos=(rng.uniform(-0.8, 0.8), 1.3 + rng.uniform(0, 0.1), rng.uniform(-0.4, 0.4)),
                          rot=(rng.uniform(10, 50), rng.uniform(0, 360), 0), scale=(0.3, 0.03, 0.3)))
    for i, mat in enumerate(("GemRuby", "GemSapphire", "GemEmerald")):
        parts.append(mesh(f"Gem{i + 1}", "Pyramid", mat, pos=(-0.6 + i * 0.6, 1.4, rng.uniform(-0.2, 0.2)),
                          rot=(0, rng.uniform(0, 90), 0), scale=0.3))
    return node("OpenChest", pos=(0, 0, 38), scale=2.0, active=False, children=parts)


def final_bonus_doc():
    rng = random.Random("FinalBonus")
    chest_z = 38.0
    coins, lid, planks = loot(rng)
    loot_nodes = [node("Loot", pos=(0, 0, chest_z), active=False, children=coins + [lid] + planks)]
    explosion = node("Explosion", pos=(0, 2.0, chest_z), active=False, children=[
        burst("Fire", 40, (0.35, 0.8), (4, 11), (1.6, 3.4), ("#fff1a0", "#ff7a1e"), sphere(1.6),
              additive=True, shrink=(1.0, 0.3)),
        burst("Smoke", 18, (0.9, 1.5), (1.5, 4), (2.4, 4.0), ("#e8dccac0", "#b5a692a0"), sphere(2.0),
              gravity=-0.08, shrink=(0.6, 1.5), duration=0.3),
        burst("Ring", 36, (0.35, 0.5), (14, 18), (0.5, 0.9), "#fff6cf", cone(88, 0.5),
              pos=(0, -1.6, 0), rot=UP, additive=True),
    ])
    chest_explosion = node("ChestExplosion", pos=(0, 1.5, chest_z), active=False, children=[
        burst("GoldSparks", 90, (1.0, 1.9), (8, 17), (0.22, 0.5), ("#ffd93b", "#fff6b0"), cone(30, 1.0),
              rot=UP, gravity=1.1, additive=True, shrink=(1.0, 0.4)),
        burst("Confetti", 70, (1.6, 2.6), (9, 16), (0.25, 0.45), ("#ff4b6b", "#4bd0ff"), cone(45, 1.2),
              rot=UP, gravity=0.7, fade=False, shrink=(1.0, 0.9)),
        burst("Coins", 30, (1.2, 1.8), (10, 15), (0.55, 0.8), ("#ffd23a", "#ffe680"), cone(35, 0.8),
              rot=UP, gravity=1.3, fade=False, shrink=(1.0, 0.9)),
        node("Glitter", components=[particle(
            playOnAwake=True, looping=True, duration=1, rateOverTime=24, startLifetime=[0.6, 1.2],
            startSpeed=[0.3, 1.2], startSize=[0.2, 0.45], startColor={"min": "#fff2a0", "max": "#ffd23a"},
            shape=sphere(2.2), simulationSpace="World", additive=True, maxParticles=48,
            sizeOverLifetime={"enabled": True, "from": 0.2, "to": 1.0},
            colorOverLifetime={"enabled": True, "from": "#ffffffff", "to": "#ffffff00"})]),
    ])
    chest = node("Chest", pos=(0, 0, chest_z), scale=2.0, components=[
        box_collider((3.6, 1.35, 3.0), (0, 0.825, 0), trigger=True),
        {"type": "ChestBonusController", "explosion": "Explosion", "chestExplosion": "ChestExplosion",
         "impact": "prefab:prefabs/bonus/fx/ChestHit", "coins": ["OpenChest", "Loot"]},
    ], children=chest_model())
    pile = []
    for i, (x, z, rot, s) in enumerate(((-7, 39, 20, 1.0), (7, 39, -25, 1.0), (-4.8, 44, 10, 0.9),
                                        (4.8, 44, -15, 0.9), (0, 47, 5, 1.1))):
        small = node(f"SmallChest{i + 1}", pos=(x, 0, z), rot=(0, rot, 0), scale=s, children=chest_model())
        pile.append(small)
    gold = [gold_pile(f"Gold{i + 1}", (x, 0.3, z), size, rng, gems=3)
            for i, (x, z, size) in enumerate(((-3.8, 35.5, 1.1), (3.8, 35.5, 1.1), (-6.0, 47.5, 1.5),
                                              (6.0, 47.5, 1.5), (-10.5, 42, 1.3), (10.5, 42, 1.3)))]
    stacks = [coin_stack(f"Stack{i + 1}", (x, 0, z), rng.randint(5, 10), rng)
              for i, (x, z) in enumerate(((-2.2, 34.0), (2.4, 33.8), (-9.0, 37.0), (9.2, 36.5),
                                          (-12.0, 46.0), (12.0, 45.5), (-1.5, 50.0), (1.8, 50.5)))]
    # Gold coins lining the last stretch of the track, pointing the way to the chest.
    road = [coin_stack(f"Road{i + 1}", (side * 6.3, 0, 6 + i * 3.0), 3, rng)
            for i in range(8) for side in (-1, 1)]
    for i, n in enumerate(road):
        n["name"] = f"Road{i + 1}"
    return node(
        "FinalBonus",
        components=[{"type": "FinalBonusCtr", "chest": "Chest",
                     "deployingAnchorAlly": "Points/DeployAnchor", "rowSizeAlly": 8}],
        children=[
            node("Ground", children=[
                mm.ground(10, 31.25, "Track"),
                node("Decor", pos=(0, 0, 31.25), children=decor("FinalBonus", 10)["children"]),
                # Where the loot lands: just below the surface, so the soldiers'
                # trigger capsules (their feet at 0) do not touch it.
                node("LootFloor", pos=(0, -0.55, 36), tag="Terrain", components=[
                    box_collider((80, 1, 60))]),
            ]),
            node("FinalTrigger", pos=(0, 0, 1.5), layer="TrackTrigger", components=[
                box_collider((16, 4, 1.5), (0, 2, 0), trigger=True), {"type": "BonusFinalTrigger"}]),
            node("Points", children=[node("DeployAnchor", pos=(0, 0, 26))]),
            chest,
            open_chest(),
            *loot_nodes,
            node("Treasure", children=pile + gold + stacks + road),
            node("Vault", pos=(0, 0, 62), children=[
                nest("prefabs/castles/WallSegment", f"Wall{i + 1}", pos=(x, 0, 0))
                for i, x in enumerate((-10, -6, -2, 2, 6, 10))] + [
                nest("prefabs/castles/TowerCrenellated", "TowerL", pos=(-12.5, 0, 0), scale=(1.4, 1.0, 1.4)),
                nest("prefabs/castles/TowerCrenellated", "TowerR", pos=(12.5, 0, 0), scale=(1.4, 1.0, 1.4)),
                nest("prefabs/castles/Flag", "Flag", pos=(-12.5, 9.0, 0)),
                nest("prefabs/castles/Flag", "Flag2", pos=(12.5, 9.0, 0)),
                mesh("BannerL", "Cube", "Banner", pos=(-6, 3.4, -1.06), scale=(1.6, 3.0, 0.06)),
                mesh("BannerR", "Cube", "Banner", pos=(6, 3.4, -1.06), scale=(1.6, 3.0, 0.06))]),
            explosion,
            chest_explosion,
        ])


def write_final_bonus():
    write("prefabs/FinalBonus.json", final_bonus_doc())


# ---------------------------------------------------------------------------
# Viewer scenes: the bonus level and the final bonus as the game shows them,
# with a scene driver (BonusViewerDriver) that presses the spawn button or
# deploys the crowd, so the real controllers play.


def environment(fog, cam_target, cam_offset, pitch, fov):
    return [
        node("RenderSettings", components=[{
            "type": "RenderSettings", "clearColor": "#7fbcea", "ambient": "#76839c", "fog": True,
            "fogColor": "#cde3ef", "fogStart": fog[0], "fogEnd": fog[1]}]),
        node("Sun", rot=(48, -40, 0), components=[{"type": "Light", "color": "#fff2dc", "intensity": 0.95}]),
        # The game scene's layer matrix.
        node("Physics", components=[{"type": "PhysicsSettings", "layerMatrix": [
            {"layer": "Ally", "ignore": ["Ally"], "triggerPairs": True},
            {"layer": "SoldierJoin", "only": ["Ally"]},
            {"layer": "TrackTrigger", "only": ["Ally"]},
            {"layer": "Obstacle", "only": ["Default", "Ally", "AllyBullet", "Obstacle"]},
            {"layer": "AllyBullet", "ignore": ["AllyBullet", "EnemyBullet"]},
            {"layer": "EnemyBullet", "ignore": ["EnemyBullet"]}]}]),
        node("CameraTarget", pos=cam_target),
        node("CameraRig", rot=(pitch, 0, 0), components=[
            {"type": "CameraFollow", "follow": "CameraTarget", "followOffset": list(cam_offset),
             "fieldOfView": fov},
            {"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.3, "farClipPlane": 400}]),
        node("CameraController", components=[{"type": "CameraController", "virtualCamera": "CameraRig",
                                              "followingTarget": "CameraTarget", "alliesController": "Crowd"}]),
    ]


def game_master(extra=()):
    return node("GameMaster", components=[
        {"type": "GameMaster", "alliesController": "Crowd", "cameraController": "CameraController"},
        {"type": "EndgameController"}, {"type": "BloodFXDelayer"}] + list(extra))


def services():
    """The bullet pool, the player's stats (the coins) and the sounds of a fight."""
    return [
        node("PoolingBullet", components=[{"type": "PoolingBullet", "bulletTemplate": "prefab:prefabs/Bullet"}]),
        node("PlayerStats", components=[{"type": "PlayerStats"}]),
        node("AudioManager", components=[{"type": "AudioManager", "soundsFX": [
            "Death", "Explosion", "LoseWithLaugh", "WinningBonus", "PistolSound1", "PistolSound2",
            "PistolSound3", "RifleBurst", "RifleBurst1"], "musics": ["Running"]}]),
    ]


def viewer_bonus(module):
    objs = environment((60, 90), (0, 5.5, 4), (0, 14, -16), 30, 75)
    objs += services() + [
        game_master(),
        node("Crowd", components=[{"type": "AlliesController"}], children=[
            nest("prefabs/MainPlayer", "Main Player")]),
        nest(f"modules/bonus/{module}", module),
        node("Driver", components=[{"type": "BonusViewerDriver", "spawnEvery": 1.05, "spawnCount": 21}]),
    ]
    return {"objects": objs}


def viewer_final_bonus(count):
    objs = environment((70, 120), (0, 0, 0), (0, 14, -16), 26, 60)
    crowd = [nest("prefabs/MainPlayer", "Main Player", pos=(0, 0, -2))]
    rng = random.Random("viewer")
    pts = mm.group_positions(count - 1, 0.0, -4.5)
    for i, (x, z) in enumerate(pts):
        crowd.append(nest("prefabs/NeutralSoldier", f"Soldier{i + 1}", pos=(x, 0, z + rng.uniform(-0.1, 0.1)),
                          overrides=[{"path": "JoinTrigger", "active": False}]))
    paths = ["Crowd/Main Player"] + [f"Crowd/Soldier{i + 1}" for i in range(len(pts))]
    objs += services() + [
        game_master(),
        node("Crowd", components=[{"type": "AlliesController", "alliesCrowd": paths}], children=crowd),
        nest("prefabs/track/StartPiece", "StartPiece", pos=(0, 0, -6.25)),
        nest("prefabs/FinalBonus", "FinalBonus", pos=(0, 0, 0)),
        node("Driver", components=[{"type": "BonusViewerDriver", "deployAfter": 0.5}]),
    ]
    return {"objects": objs}


def write_viewers():
    write("scenes/bonus.json", viewer_bonus("BonusDefence"))
    write("scenes/bonus_bridge.json", viewer_bonus("BonusDefence_Bridge"))
    write("scenes/finalbonus.json", viewer_final_bonus(48))


# ---------------------------------------------------------------------------


def readme_section(notes):
    lines = ["## Bonus maps and the final bonus (`tools/make_bonus.py`)", "",
             "- The order of `mapItemBonus` is saved (the chosen bonus map's index): append only.",
             "  Today: 0 `BonusDefence`, 1 `BonusRun_CoinRoad`, 2 `BonusDefence_Bridge`.",
             "- A defence level (`BonusLevelController`; its root stays at the origin) is laid",
             "  out for the bonus camera, from (0, 19.5, -12) down 30 degrees: the hero stands at his",
             "  post at (0, 0, 3), above the spawn button on the screen; defenders run from",
             "  `AllySpawner` (z -3, in front of the home `Gate`) to the rows of `AllyPositions`",
             "  (z 12.5, 11, 9.5; the markers' parent is turned 180 degrees, so marker 0's local",
             "  x +7 is world x -7: 8 places a row at odd x) behind the `Barrier` (z 14.6); the",
             "  enemies come out of the `Castle` from `EnemySpawner` and march to `AttackZone`",
             "  (z 20): `AttackZone/AllyRange` (`AttackZoneAlly`, z 21..31) makes them targets,",
             "  `AttackZone/EnemyLine` (`AttackZoneEnemy`, z 19..21) starts their fire. The floor",
             "  is solid (`Ground/Near`, `Far`, `Band*`, tagged \"Terrain\") with holes over the",
             "  `DeadZones` (z 26..36), whose bottoms carry `DeadZone`: an enemy walking over a hole",
             "  falls and dies there (5 coins, the castle shakes with a puff of `Castle/Dust`).",
             "- Templates: `prefabs/bonus/BonusDefender` (a `NeutralSoldier` with `NeutralController`,",
             "  its join trigger off), `prefabs/bonus/BonusEnemy` (a `SoldierEnemy` on a dynamic body",
             "  with `EnemyController` and the hit collider `HitCollider`, tagged \"EnemyChars\").",
             ""]
    for name, note in notes:
        lines.append(f"- `modules/bonus/{name}`: {note}")
    lines += ["",
              "- `prefabs/FinalBonus`: `FinalBonusCtr` (rows from `Points/DeployAnchor`, rowSizeAlly 8),",
              "  the `FinalTrigger` (`BonusFinalTrigger`), the `Chest` (`ChestBonusController` with its",
              "  trigger volume for the bullets; scaled 2), and what the burst shows: `OpenChest`, `Loot`",
              "  (coins, gems, the lid and planks on dynamic bodies, thrown by the explosion force onto",
              "  `Ground/LootFloor`), `Explosion` and `ChestExplosion` (sparks, confetti, coins).",
              "- Viewer scenes: `scenes/bonus.json`, `scenes/bonus_bridge.json` (a driver presses the",
              "  spawn button every 1.05 s) and `scenes/finalbonus.json` (a crowd of 48 is deployed",
              "  after 0.5 s).", ""]
    return "\n".join(lines)


def write_all(assets):
    mm.ASSETS = os.path.normpath(assets)
    write_materials()
    write_effects()
    write_soldiers()
    notes = write_defence_levels()
    write_final_bonus()
    write_viewers()
    return readme_section(notes)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "assets"))
    args = ap.parse_args()
    section = write_all(args.assets)
    readme = os.path.join(mm.ASSETS, "modules", "README.md")
    if os.path.exists(readme):
        with open(readme) as f:
            text = f.read()
        start = text.find("## Bonus maps and the final bonus (`tools/make_bonus.py`)")
        if start < 0:
            start = text.find("## Bonus map and final bonus")
        text = (text[:start] if start >= 0 else text.rstrip() + "\n\n") + section
        with open(readme, "w") as f:
            f.write(text)
    print(f"wrote {len(WRITTEN)} files under {mm.ASSETS}")


if __name__ == "__main__":
    main()
