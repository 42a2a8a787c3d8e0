#!/usr/bin/env python3
"""Writes the track's props as prefab JSON: obstacles, pads, pickups, the trap
button, the bullet, the castle defender, their effects and materials, and the
viewer scene assets/scenes/obstacles.json that shows them all on a strip.

The written JSON files are the content designers edit; this script is the
convenience that laid them out. Running it again rewrites them the same way.
Usage: tools/make_track_props.py [assets_dir]

Conventions: x across the track (centre 0, fences at +-8), y up, z forward
(the crowd runs toward +z). A deadly part is a child tagged
"Obstacle Standard Collider" on layer "Obstacle"; pads, pickups and buttons
are on layer "TrackTrigger"; an obstacle's behaviour sits on the part that
moves (see assets/prefabs/obstacles/README.md, also written here).
"""

import json
import math
import os
import re
import sys

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")

DEADLY = "Obstacle Standard Collider"
FRAGILE = "Fragile Obstacle Standard Collider"
OBSTACLE_LAYER = "Obstacle"
TRIGGER_LAYER = "TrackTrigger"

# --- materials -----------------------------------------------------------------

MATERIALS = {
    # The base obstacle colour; the colour themes recolour this shared material.
    "Obstacle": {"color": "#e8432e", "smoothness": 0.35},
    "ObstacleAccent": {"color": "#ff8a1c", "smoothness": 0.35},
    "DarkMetal": {"color": "#3b3f47", "smoothness": 0.55},
    "Steel": {"color": "#c5ccd6", "smoothness": 0.85},
    "Wood": {"color": "#a0642e", "smoothness": 0.15},
    "SpikeMetal": {"color": "#2c2f37", "smoothness": 0.65},
    "SpikeBase": {"color": "#c8241c", "smoothness": 0.3},
    # The spike pits' floor; the colour themes recolour it too.
    "SpikePit": {"color": "#7a2418", "smoothness": 0.1},
    "HazardBlack": {"color": "#1f1f24", "smoothness": 0.2},
    "HazardWhite": {"color": "#f4f1ea", "smoothness": 0.2},
    "PadYellow": {"color": "#ffd21f", "smoothness": 0.4, "emission": "#2a2000"},
    "PadArrow": {"color": "#ff6f12", "unlit": True},
    "JumpArrow": {"color": "#ffffff", "unlit": True},
    "PadGlow": {"color": "#ffb40080", "unlit": True, "additive": True},
    "JumpGreen": {"color": "#36cf64", "smoothness": 0.45},
    "SpringCyan": {"color": "#36d2f2", "smoothness": 0.8},
    "GiftRed": {"color": "#e3342f", "smoothness": 0.35},
    "Ribbon": {"color": "#ffffff", "smoothness": 0.5},
    "CoinGold": {"color": "#ffc61a", "smoothness": 0.85, "emission": "#3a2600"},
    "CoinFace": {"color": "#e8a70f", "smoothness": 0.85, "emission": "#2a1a00"},
    "PickupGlow": {"color": "#ffd94d60", "unlit": True, "additive": True},
    "ButtonRed": {"color": "#e5262b", "smoothness": 0.7, "emission": "#3a0000"},
    "ButtonBase": {"color": "#8e949c", "smoothness": 0.4},
    "ButtonGlow": {"color": "#ff3b2f70", "unlit": True, "additive": True},
    "Crate": {"color": "#d98f42", "smoothness": 0.15},
    "CrateFrame": {"color": "#8a5224", "smoothness": 0.15},
    "Brick": {"color": "#c4512f", "smoothness": 0.1},
    "BrickDark": {"color": "#9c3b22", "smoothness": 0.1},
    "HealthFill": {"color": "#4cd964", "unlit": True},
    "HealthBack": {"color": "#262629", "unlit": True},
    "BulletGlow": {"color": "#ffe066", "unlit": True},
}

# --- node helpers ----------------------------------------------------------------


def node(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, layer=None,
         active=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        n["rotation"] = [round(v, 4) for v in rot]
    if scale is not None:
        n["scale"] = scale if isinstance(scale, (int, float)) else [round(v, 4) for v in scale]
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def nest(prefab, name=None, pos=None, rot=None, scale=None, **keys):
    n = {"prefab": prefab}
    if name:
        n["name"] = name
    if pos is not None:
        n["position"] = pos
    if rot is not None:
        n["rotation"] = rot
    if scale is not None:
        n["scale"] = scale
    n.update(keys)
    return n


def mesh(mesh_name, material):
    return [{"type": "MeshFilter", "mesh": mesh_name},
            {"type": "MeshRenderer", "materials": [material]}]


def part(name, mesh_name, material, pos=(0, 0, 0), scale=None, rot=None, children=None):
    return node(name, pos=pos, rot=rot, scale=scale, comps=mesh(mesh_name, material),
                children=children)


def box(size, center=(0, 0, 0), trigger=True):
    return {"type": "BoxCollider", "isTrigger": trigger, "center": list(center), "size": list(size)}


def sphere(radius, center=(0, 0, 0), trigger=True):
    return {"type": "SphereCollider", "isTrigger": trigger, "center": list(center), "radius": radius}


def deadly(size, center=(0, 0, 0), name="Hit", tag=DEADLY):
    return node(name, tag=tag, layer=OBSTACLE_LAYER, comps=[box(size, center)])


def deadly_sphere(radius, center=(0, 0, 0), name="Hit"):
    return node(name, tag=DEADLY, layer=OBSTACLE_LAYER, comps=[sphere(radius, center)])


def spike(name, pos, rot=(0, 0, 0), size=(0.7, 1.6)):
    """A dark cone with a red base ring; base at `pos`, pointing along the rotated +y."""
    w, h = size
    return node(name, pos=pos, rot=rot, children=[
        part("Cone", "SpikeCone", "SpikeMetal", scale=[w, h, w]),
        part("Base", "Cylinder", "SpikeBase", pos=(0, 0.04, 0), scale=[w * 1.25, 0.04, w * 1.25]),
    ])


def spike_grid(nx, nz, width, depth, y=0.0, size=(0.7, 1.6)):
    out = []
    for i in range(nx):
        for k in range(nz):
            x = -width / 2 + width * (i + 0.5) / nx
            z = -depth / 2 + depth * (k + 0.5) / nz
            out.append(spike("Spike%d_%d" % (i, k), (x, y, z), size=size))
    return out


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update(fields)
    return c


def spinner(axis, seconds):
    return comp("Obstacle_SelfSpinner", spinningAxis=axis, timePerRound=seconds)


def burst(name="Burst", count=24, lifetime=(0.4, 0.8), speed=(3, 6), size=(0.2, 0.45),
          color=("#fff2a8", "#ffc61a"), gravity=0.6, additive=True, shape=None, rot=None, pos=None,
          size_to=0.2, fade=True):
    ps = {
        "type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.2,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": count}],
        "startLifetime": list(lifetime), "startSpeed": list(speed), "startSize": list(size),
        "startColor": {"min": color[0], "max": color[1]}, "gravityModifier": gravity,
        "simulationSpace": "World", "maxParticles": max(64, count * 2),
        "shape": shape or {"type": "Sphere", "radius": 0.3},
        "sizeOverLifetime": {"enabled": True, "from": 1, "to": size_to},
        "additive": additive,
    }
    if fade:
        ps["colorOverLifetime"] = {"enabled": True, "from": "#ffffffff", "to": "#ffffff00"}
    return node(name, pos=pos, rot=rot, comps=[ps])


def sparkle_loop(name="Sparkle", rate=6, color=("#fff6c0", "#ffd84a"), radius=0.6, size=(0.2, 0.4),
                 pos=(0, 1, 0)):
    return node(name, pos=pos, comps=[{
        "type": "ParticleSystem", "playOnAwake": True, "looping": True, "duration": 1.0,
        "rateOverTime": rate, "startLifetime": [0.6, 1.1], "startSpeed": [0.2, 0.6],
        "startSize": list(size), "startColor": {"min": color[0], "max": color[1]},
        "gravityModifier": -0.05, "simulationSpace": "World", "maxParticles": 32,
        "shape": {"type": "Sphere", "radius": radius},
        "sizeOverLifetime": {"enabled": True, "from": 1, "to": 0},
        "additive": True,
    }])


# --- effects -------------------------------------------------------------------

def fx_prefabs():
    # Solid colours read on the bright track; additive glints add the shine.
    return {
        "fx/PickupSparkle": node("PickupSparkle", children=[
            burst("Gold", count=28, speed=(3, 6.5), size=(0.35, 0.7), color=("#ffd000", "#ff9d00"),
                  additive=False, size_to=0.3),
            burst("Glints", count=10, speed=(1, 3), size=(0.7, 1.1), lifetime=(0.2, 0.4),
                  color=("#ffffff", "#fff2a0"), gravity=0),
            burst("Ring", count=18, speed=(4.5, 5), size=(0.3, 0.4), lifetime=(0.3, 0.4),
                  color=("#fff6c0", "#ffe066"), gravity=0, shape={"type": "Sphere", "radius": 0.1}),
        ]),
        "fx/GiftConfetti": node("GiftConfetti", children=[
            burst("Red", count=34, speed=(5, 9), size=(0.3, 0.55), lifetime=(0.8, 1.3),
                  color=("#ff2d2d", "#d10f0f"), gravity=1.2, additive=False, size_to=0.8,
                  shape={"type": "Cone", "radius": 0.4, "angle": 40}, rot=(-90, 0, 0)),
            burst("White", count=26, speed=(5, 8.5), size=(0.3, 0.55), lifetime=(0.8, 1.3),
                  color=("#ffffff", "#ffe0e0"), gravity=1.2, additive=False, size_to=0.8,
                  shape={"type": "Cone", "radius": 0.4, "angle": 40}, rot=(-90, 0, 0)),
            burst("Gold", count=12, speed=(4, 7), size=(0.25, 0.45), lifetime=(0.7, 1.1),
                  color=("#ffd000", "#ffb000"), gravity=1.0, additive=False, size_to=0.8,
                  shape={"type": "Cone", "radius": 0.4, "angle": 50}, rot=(-90, 0, 0)),
        ]),
        "fx/BoostBurst": node("BoostBurst", children=[
            burst("Streaks", count=40, speed=(7, 13), size=(0.45, 0.85), lifetime=(0.35, 0.7),
                  color=("#ffb000", "#ff5a00"), gravity=-0.2, additive=False, size_to=0.2,
                  shape={"type": "Box", "boxSize": [4.5, 0.2, 3.5]}, rot=(-90, 0, 0)),
            burst("Flash", count=10, speed=(0.5, 1.5), size=(2.0, 3.0), lifetime=(0.2, 0.35),
                  color=("#fff6c0", "#ffd21f"), gravity=0, shape={"type": "Box", "boxSize": [4, 0.2, 3]}),
        ]),
        "fx/ObstacleDestruction": node("ObstacleDestruction", children=[
            burst("Debris", count=40, speed=(6, 12), size=(0.5, 1.0), lifetime=(0.7, 1.2),
                  color=("#e8432e", "#7a3a1a"), gravity=2.2, additive=False, size_to=0.7,
                  shape={"type": "Sphere", "radius": 0.8}, fade=False),
            burst("Sparks", count=24, speed=(7, 14), size=(0.3, 0.5), lifetime=(0.25, 0.5),
                  color=("#fff2a0", "#ff8a1c"), gravity=0.5),
            burst("Dust", count=16, speed=(1.0, 2.8), size=(2.0, 3.2), lifetime=(0.8, 1.4),
                  color=("#c8c0b4d0", "#8f877cb0"), gravity=-0.05, additive=False, size_to=1.6,
                  shape={"type": "Sphere", "radius": 1.0}),
        ]),
    }


# --- obstacles -----------------------------------------------------------------

def stripes(length, height, depth, count, y, axis="x"):
    out = []
    for i in range(count):
        t = -length / 2 + length * (i + 0.5) / count
        out.append(part("Stripe%d" % i, "Cube", "HazardBlack", pos=(t, y, 0),
                        scale=[length / count * 0.45, height * 1.02, depth * 1.02]))
    return out


def obstacle_prefabs():
    p = {}

    # Obstacle1_MovingLongBox: a striped beam sliding 5 left and back.
    p["obstacles/MovingLongBox"] = node(
        "MovingLongBox", pos=(2.5, 0, 0),
        comps=[comp("Obstacle1_MovingLongBox", moving=True, movingTime=1.4)],
        children=[part("Beam", "Cube", "Obstacle", pos=(0, 0.7, 0), scale=[8, 1.4, 1.4])]
        + stripes(8, 1.4, 1.4, 5, 0.7)
        + [part("CapL", "Cube", "DarkMetal", pos=(-4.05, 0.7, 0), scale=[0.2, 1.6, 1.6]),
           part("CapR", "Cube", "DarkMetal", pos=(4.05, 0.7, 0), scale=[0.2, 1.6, 1.6]),
           deadly((8.2, 1.5, 1.5), (0, 0.72, 0))])

    def panel(name, width, height, spikes_z):
        kids = [part("Panel", "Cube", "Obstacle", pos=(0, height / 2, 0), scale=[width, height, 0.5]),
                part("FrameTop", "Cube", "DarkMetal", pos=(0, height, 0), scale=[width + 0.2, 0.3, 0.7]),
                part("FrameL", "Cube", "DarkMetal", pos=(-width / 2, height / 2, 0), scale=[0.3, height, 0.7]),
                part("FrameR", "Cube", "DarkMetal", pos=(width / 2, height / 2, 0), scale=[0.3, height, 0.7])]
        n = int(width / 1.2)
        for i in range(n):
            for j, y in enumerate((0.8, height - 0.8)):
                x = -width / 2 + width * (i + 0.5) / n
                kids.append(spike("Spike%d_%d" % (i, j), (x, y, spikes_z), rot=(-90, 0, 0), size=(0.5, 1.0)))
        kids.append(deadly((width + 0.3, height, 1.6), (0, height / 2, -0.4)))
        return kids

    # Obstacle1_MovingPanel: a spiked wall sweeping 12 in from the left and back.
    p["obstacles/MovingPanel"] = node(
        "MovingPanel", pos=(-9, 0, 0),
        comps=[comp("Obstacle1_MovingPanel", horizontalMove=True, movingFromLeft=True)],
        children=panel("MovingPanel", 6, 3.2, -0.25))
    # The same panel as a crusher that drops 10 from above and rises again.
    p["obstacles/MovingPanelVertical"] = node(
        "MovingPanelVertical", pos=(0, 10, 0),
        comps=[comp("Obstacle1_MovingPanel", horizontalMove=False, movingFromTop=True,
                    verticalMovingTime=0.9)],
        children=panel("MovingPanelVertical", 7, 2.6, -0.25))

    def spiked_ball(radius, material, centre_y):
        kids = [part("Ball", "Sphere", material, pos=(0, centre_y, 0), scale=radius * 2)]
        dirs = [(0, 0, 0), (0, 0, 90), (0, 0, -90), (0, 0, 180), (90, 0, 0), (-90, 0, 0),
                (45, 0, 45), (45, 0, -45), (-45, 0, 45), (-45, 0, -45), (0, 0, 135), (0, 0, -135)]
        for i, r in enumerate(dirs):
            kids.append(node("SpikeArm%d" % i, pos=(0, centre_y, 0), rot=r, children=[
                spike("Spike", (0, radius * 0.8, 0), size=(radius * 0.45, radius * 0.75))]))
        return kids

    # Obstacle2_MobileSphere: a spiked ball bouncing 12 high, origin at its lowest point.
    p["obstacles/MobileSphere"] = node(
        "MobileSphere", comps=[comp("Obstacle2_MobileSphere", initOnAir=False)],
        children=spiked_ball(1.4, "Obstacle", 1.4) + [deadly_sphere(1.6, (0, 1.4, 0))])

    # Obstacle3_ImmobileSphere: a spiked ball pulsing in place, origin at its centre.
    p["obstacles/ImmobileSphere"] = node(
        "ImmobileSphere", pos=(0, 1.4, 0), comps=[comp("Obstacle3_ImmobileSphere")],
        children=spiked_ball(1.2, "ObstacleAccent", 0) + [deadly_sphere(1.45)])

    # Obstacle4_Springs_Bounce: a spring punch fixed to the left fence, pushing along +x.
    p["obstacles/Springs"] = node(
        "Springs", pos=(-8, 0, 0), comps=[comp("Obstacle4_Springs_Bounce")],
        children=[
            part("Bracket", "Cube", "DarkMetal", pos=(0.15, 1.2, 0), scale=[0.3, 2.4, 2.4]),
            part("Coil", "SpringCoil", "SpringCyan", pos=(0.2, 1.2, 0), rot=(0, 0, -90), scale=[2.4, 3.8, 2.4]),
            part("Plate", "Cube", "Obstacle", pos=(4.1, 1.2, 0), scale=[0.4, 2.4, 2.4]),
        ] + [spike("Spike%d" % i, (4.3, y, z), rot=(0, 0, -90), size=(0.55, 0.9))
             for i, (y, z) in enumerate([(0.55, -0.7), (0.55, 0.7), (1.85, -0.7), (1.85, 0.7)])]
        + [deadly((5.0, 2.4, 2.4), (2.7, 1.2, 0))])

    def saw(name, pos, component):
        return node(name, pos=pos, comps=[component] if isinstance(component, dict) else component, children=[
            node("Blade", pos=(0, 1.05, 0), comps=[spinner("z", 0.35)], children=[
                part("Disc", "SawBlade", "Steel", scale=[2.6, 2.6, 2.6]),
                # A warm body inside the steel teeth, thicker than the blade so both faces
                # show it: grey alone reads weakly on pale tracks. The themes recolour it
                # with the other obstacles (always a danger colour).
                part("Body", "Cylinder", "Obstacle", pos=(0, 0, -0.15), rot=(90, 0, 0),
                     scale=[1.95, 0.3, 1.95]),
                part("Hub", "Cylinder", "DarkMetal", pos=(0, 0, -0.2), rot=(90, 0, 0),
                     scale=[0.6, 0.4, 0.6]),
            ]),
            deadly((2.5, 2.3, 0.5), (0, 1.05, 0)),
        ])

    def groove(length, depth=0.5, name="Groove"):
        return part(name, "Cube", "HazardBlack", pos=(0, 0.02, 0), scale=[length, 0.04, depth])

    # Obstacle5_Saw_GoAround: a saw on a stadium-shaped lap (its Animator moves it).
    lap = [groove(6.2, name="GrooveFront") | {"position": [0, 0.02, 2]},
           groove(6.2, name="GrooveBack") | {"position": [0, 0.02, -2]}]
    for side in (-1, 1):
        for k in range(9):
            a = math.pi * (k + 0.5) / 9
            lap.append(part("GrooveArc%d_%d" % (side + 1, k), "Cube", "HazardBlack",
                            pos=(side * (3 + 2 * math.sin(a)), 0.02, 2 * math.cos(a)),
                            rot=(0, math.degrees(a) * side, 0), scale=[0.5, 0.04, 0.75]))
    p["obstacles/SawGoAround"] = node("SawGoAround", children=lap + [
        saw("Saw", (0, 0, 0), [comp("Obstacle5_Saw_GoAround"),
                                comp("Animator", controllerName="SawGoAround")]),
    ])

    # Obstacle5_Saw_Horizontal_Movement: a saw running 10 across the track and back.
    p["obstacles/SawHorizontal"] = node("SawHorizontal", children=[
        groove(12.6),
        saw("Saw", (-5, 0, 0), comp("Obstacle5_Saw_Horizontal_Movement", moving=True,
                                    moveFromLeft=True, movementRange=10)),
    ])

    # Obstacle5_Saw_ManualTrigger: a trap saw hidden under the floor at the right;
    # each trap-button press pops it up, runs it 11 to the left and sinks it again.
    p["obstacles/SawManual"] = node("SawManual", children=[
        groove(12.6),
        saw("Saw", (5.5, -2.5, 0), comp("Obstacle5_Saw_ManualTrigger")),
    ])

    # Obstacle8_SlamHammer: a steel mallet on a post at the left fence; slams onto the left half.
    p["obstacles/SlamHammer"] = node("SlamHammer", pos=(-9, 0, 0), children=[
        part("Post", "Cube", "Wood", pos=(0, 3.8, 0), scale=[0.9, 7.6, 0.9]),
        part("PostCap", "Cube", "DarkMetal", pos=(0, 7.6, 0), scale=[1.2, 0.5, 1.2]),
        node("Hammer", pos=(0, 7.4, 0), comps=[comp("Obstacle8_SlamHammer")], children=[
            part("Handle", "Cube", "Wood", pos=(4.6, 0, 0), scale=[9.2, 0.45, 0.45]),
            part("Head", "Cylinder", "Obstacle", pos=(9.2, 0, 0), rot=(90, 0, 0), scale=[2.4, 1.6, 2.4]),
            part("BandFront", "Cylinder", "DarkMetal", pos=(9.2, 0, -1.45), rot=(90, 0, 0), scale=[2.5, 0.12, 2.5]),
            part("BandBack", "Cylinder", "DarkMetal", pos=(9.2, 0, 1.45), rot=(90, 0, 0), scale=[2.5, 0.12, 2.5]),
            deadly((2.5, 2.5, 3.3), (9.2, 0, 0)),
        ]),
    ])

    # Obstacle9_Axe: a pendulum axe under a gantry over the track, swinging +-60 degrees.
    p["obstacles/Axe"] = node("Axe", children=[
        part("PostL", "Cube", "DarkMetal", pos=(-8.8, 5.6, 0), scale=[0.7, 11.2, 0.7]),
        part("PostR", "Cube", "DarkMetal", pos=(8.8, 5.6, 0), scale=[0.7, 11.2, 0.7]),
        part("Beam", "Cube", "DarkMetal", pos=(0, 11.0, 0), scale=[18.3, 0.7, 0.8]),
        part("Bearing", "Cylinder", "Steel", pos=(0, 10.5, 0), rot=(90, 0, 0), scale=[0.8, 0.5, 0.8]),
        node("Pivot", pos=(0, 10.5, 0), rot=(0, 0, 180), comps=[comp("Obstacle9_Axe")], children=[
            part("Handle", "Cube", "Wood", pos=(0, 4.3, 0), scale=[0.38, 8.6, 0.38]),
            part("Blade", "AxeBlade", "Steel", pos=(0, 8.7, 0), scale=[3.6, 2.6, 1.4]),
            part("Socket", "Cube", "DarkMetal", pos=(0, 8.7, 0), scale=[0.7, 0.9, 0.3]),
            deadly((3.6, 1.8, 0.6), (0, 8.7, 0)),
        ]),
    ])

    def spike_wall(name, left):
        wall = [
            part("Panel", "Cube", "Obstacle", pos=(-0.3, 1.5, 0), scale=[0.6, 3.0, 5.0]),
            part("Frame", "Cube", "DarkMetal", pos=(-0.55, 1.5, 0), scale=[0.2, 3.2, 5.2]),
        ] + [spike("Spike%d_%d" % (i, j), (0.0, y, z), rot=(0, 0, -90), size=(0.75, 1.6))
             for i, y in enumerate((0.75, 2.25)) for j, z in enumerate((-1.7, 0.0, 1.7))]
        wall.append(deadly((1.8, 3.0, 5.0), (0.9, 1.5, 0)))
        if left:
            return node(name, children=[node("Wall", comps=[comp("Obstacle11_SpikeWall_Stab", leftSide=True)],
                                             children=wall)])
        return node(name, children=[node("Wall", pos=(5.4, 0, 0), rot=(0, 180, 0),
                                         comps=[comp("Obstacle11_SpikeWall_Stab", leftSide=False)],
                                         children=wall)])

    # Obstacle11_SpikeWall_Stab: spiked walls stabbing 2.7 in from the fences.
    # Place the left one at x = -6.7 and the right one at x = +6.7.
    p["obstacles/SpikeWallLeft"] = spike_wall("SpikeWallLeft", True)
    p["obstacles/SpikeWallRight"] = spike_wall("SpikeWallRight", False)

    # Obstacle12_StabbingSpikes_Stab: a grate whose spikes stab 2.4 up and sink, for ever
    # (or, with stabbing false, when a trap button starts them).
    p["obstacles/StabbingSpikes"] = node("StabbingSpikes", children=[
        part("Grate", "Cube", "DarkMetal", pos=(0, 0.03, 0), scale=[6.2, 0.06, 4.2]),
        part("RimFront", "Cube", "ObstacleAccent", pos=(0, 0.05, -2.15), scale=[6.4, 0.1, 0.2]),
        part("RimBack", "Cube", "ObstacleAccent", pos=(0, 0.05, 2.15), scale=[6.4, 0.1, 0.2]),
        node("Spikes", pos=(0, -2.4, 0), comps=[comp("Obstacle12_StabbingSpikes_Stab", stabbing=True)],
             children=spike_grid(5, 3, 5.6, 3.6, size=(0.8, 1.8)) + [deadly((5.8, 1.8, 3.8), (0, 0.9, 0))]),
    ])

    # Obstacle13_SpikePit: a patch of spikes sliding 7.5 left and back.
    p["obstacles/SpikePit"] = node(
        "SpikePit", pos=(3.75, 0, 0), comps=[comp("Obstacle13_SpikePit", movingTime=1.6)],
        children=[part("Pit", "Cube", "SpikePit", pos=(0, 0.03, 0), scale=[6, 0.06, 4.4]),
                  part("RimL", "Cube", "DarkMetal", pos=(-3.05, 0.08, 0), scale=[0.2, 0.16, 4.6]),
                  part("RimR", "Cube", "DarkMetal", pos=(3.05, 0.08, 0), scale=[0.2, 0.16, 4.6]),
                  part("RimF", "Cube", "DarkMetal", pos=(0, 0.08, -2.25), scale=[6.3, 0.16, 0.2]),
                  part("RimB", "Cube", "DarkMetal", pos=(0, 0.08, 2.25), scale=[6.3, 0.16, 0.2])]
        + spike_grid(6, 4, 5.6, 4.0, size=(0.55, 1.05))
        + [deadly((6.0, 1.1, 4.4), (0, 0.55, 0))])

    def barrier_arm(length):
        kids = []
        n = 8
        for i in range(n):
            kids.append(part("Seg%d" % i, "Cube", "Obstacle" if i % 2 == 0 else "HazardWhite",
                             pos=(length * (i + 0.5) / n, 0, 0), scale=[length / n, 0.6, 0.6]))
        for i in range(11):
            x = length * (i + 0.5) / 11
            kids.append(spike("SpikeF%d" % i, (x, 0, -0.25), rot=(-90, 0, 0), size=(0.5, 1.0)))
            kids.append(spike("SpikeB%d" % i, (x, 0, 0.25), rot=(90, 0, 0), size=(0.5, 1.0)))
        return kids

    # Obstacle15_SpikeBarrier_Open: a spiked boom across the track that a trap button lifts
    # (80 degrees per press).
    p["obstacles/SpikeBarrierOpen"] = node("SpikeBarrierOpen", children=[
        part("Post", "Cube", "DarkMetal", pos=(-8.3, 1.3, 0), scale=[0.9, 2.6, 0.9]),
        part("Rest", "Cube", "DarkMetal", pos=(8.3, 0.6, 0), scale=[0.6, 1.2, 0.6]),
        node("Barrier", pos=(-8.3, 1.5, 0), comps=[comp("Obstacle15_SpikeBarrier_Open",
                                                         startRotateCloclwise=False)],
             children=barrier_arm(16.2) + [deadly((16.2, 1.0, 2.4), (8.1, 0, 0))]),
    ])

    # Obstacle15_SpikeBarrier_Spin: a spiked bar across the track that turns half a turn
    # each way about its centre; its ends run through slots in the floor.
    spin_kids = []
    for side in (-1, 1):
        for i in range(6):
            x = side * (1.0 + i * 1.15)
            spin_kids.append(spike("SpikeF%d_%d" % (side + 1, i), (x, 0, -0.25), rot=(-90, 0, 0), size=(0.5, 1.0)))
    p["obstacles/SpikeBarrierSpin"] = node("SpikeBarrierSpin", children=[
        part("Slot", "Cube", "HazardBlack", pos=(0, 0.02, 0), scale=[16, 0.04, 0.8]),
        part("Hub", "Cylinder", "DarkMetal", pos=(0, 1.3, 0.35), rot=(90, 0, 0), scale=[1.1, 0.4, 1.1]),
        part("Stand", "Cube", "DarkMetal", pos=(0, 0.65, 0.75), scale=[0.6, 1.3, 0.4]),
        node("Bar", pos=(0, 1.3, 0), comps=[comp("Obstacle15_SpikeBarrier_Spin")], children=[
            part("Rod", "Cube", "Obstacle", scale=[15, 0.55, 0.55]),
            part("Cap", "Cylinder", "Steel", rot=(90, 0, 0), scale=[0.8, 0.35, 0.8]),
        ] + spin_kids + [deadly((15, 0.9, 2.2))]),
    ])

    roll = []
    for i, x in enumerate((-5.2, -2.6, 0, 2.6, 5.2)):
        for k in range(6):
            roll.append(node("Ring%d_%d" % (i, k), pos=(x, 0, 0), rot=(k * 60 + (30 if i % 2 else 0), 0, 0),
                             children=[spike("Spike", (0, 1.1, 0), size=(0.55, 0.9))]))
    # Obstacle16_RollingSpikeCylinder_Movement: a spiked roller that rolls 10 toward the
    # crowd, sinks under the floor, runs back hidden and rises again.
    p["obstacles/RollingSpikeCylinder"] = node("RollingSpikeCylinder", children=[
        part("Slot", "Cube", "HazardBlack", pos=(0, 0.02, 5), scale=[13.4, 0.04, 2.6]),
        part("SlotEnd", "Cube", "HazardBlack", pos=(0, 0.02, -5), scale=[13.4, 0.04, 2.6]),
        node("Roller", pos=(0, 1.25, 5), comps=[comp("Obstacle16_RollingSpikeCylinder_Movement",
                                                      yRange=3.8, zRange=10, phaseTime=1.4, stallTime=0.4)],
             children=[
                 node("Spin", rot=(0, 180, 0), comps=[spinner("x", 0.7)], children=[
                     part("Log", "Cylinder", "Obstacle", rot=(0, 0, 90), scale=[2.3, 6.6, 2.3]),
                     part("EndL", "Cylinder", "DarkMetal", pos=(-6.6, 0, 0), rot=(0, 0, 90), scale=[2.5, 0.15, 2.5]),
                     part("EndR", "Cylinder", "DarkMetal", pos=(6.6, 0, 0), rot=(0, 0, 90), scale=[2.5, 0.15, 2.5]),
                 ] + roll),
                 deadly((13.2, 3.6, 3.6)),
             ]),
    ])

    # Obstacle_SelfSpinner: a spiked bar sweeping the floor round its hub; the outer lanes stay safe.
    p["obstacles/SpinningBar"] = node("SpinningBar", children=[
        part("Hub", "Cylinder", "DarkMetal", pos=(0, 0.6, 0), scale=[1.4, 0.6, 1.4]),
        node("Bar", pos=(0, 0.85, 0), comps=[spinner("y", 2.6)], children=[
            part("Rod", "Cube", "Obstacle", scale=[9, 0.5, 0.5]),
            part("Cap", "Cylinder", "Steel", pos=(0, 0.3, 0), scale=[0.9, 0.1, 0.9]),
        ] + [spike("Spike%d_%d" % (i, s), (x, 0, s * 0.25), rot=(s * 90, 0, 0), size=(0.45, 0.8))
             for i, x in enumerate((-4, -3, -2, -1, 1, 2, 3, 4)) for s in (-1, 1)]
          + [deadly((9, 1.0, 2.0))]),
    ])

    # Obstacle_XMovement: a spiked block sliding 8 across the track and back.
    xkids = [part("Block", "Cube", "DarkMetal", pos=(0, 0.9, 0), scale=[3, 1.8, 1.8]),
             part("Band", "Cube", "Obstacle", pos=(0, 0.9, 0), scale=[3.05, 0.5, 1.85])]
    for i, x in enumerate((-0.9, 0.9)):
        for j, y in enumerate((0.5, 1.3)):
            xkids.append(spike("SpikeF%d_%d" % (i, j), (x, y, -0.9), rot=(-90, 0, 0), size=(0.5, 0.9)))
            xkids.append(spike("SpikeB%d_%d" % (i, j), (x, y, 0.9), rot=(90, 0, 0), size=(0.5, 0.9)))
    for j, y in enumerate((0.5, 1.3)):
        xkids.append(spike("SpikeL%d" % j, (-1.5, y, 0), rot=(0, 0, 90), size=(0.5, 0.9)))
        xkids.append(spike("SpikeR%d" % j, (1.5, y, 0), rot=(0, 0, -90), size=(0.5, 0.9)))
    xkids.append(deadly((4.6, 1.8, 3.4), (0, 0.9, 0)))
    p["obstacles/SlidingSpikes"] = node(
        "SlidingSpikes", pos=(4, 0, 0),
        comps=[comp("Obstacle_XMovement", moving=True, movingRange=8, movingTime=1.1, stallTime=0.35)],
        children=xkids)

    # Obstacle17_FragileObstacle: crates that drop and tumble after half a second; a soldier
    # that touches one dies and the crate is gone.
    def crate(name, pos, rot=(0, 0, 0)):
        return node(name, pos=pos, rot=rot, layer=OBSTACLE_LAYER, comps=[
            comp("Obstacle17_FragileObstacle", rig=name),
            {"type": "Rigidbody", "mass": 1.0, "constraints": 126, "angularDrag": 0.3},
            box((1.5, 1.5, 1.5), trigger=False),
        ], children=[
            part("Box", "Cube", "Crate", scale=1.5),
            part("BraceF", "Cube", "CrateFrame", pos=(0, 0, -0.76), rot=(0, 0, 45), scale=[1.9, 0.22, 0.05]),
            part("BraceB", "Cube", "CrateFrame", pos=(0, 0, 0.76), rot=(0, 0, -45), scale=[1.9, 0.22, 0.05]),
            part("EdgeT", "Cube", "CrateFrame", pos=(0, 0.7, 0), scale=[1.56, 0.14, 1.56]),
            part("EdgeB", "Cube", "CrateFrame", pos=(0, -0.7, 0), scale=[1.56, 0.14, 1.56]),
            node("Hit", tag=FRAGILE, layer=OBSTACLE_LAYER, comps=[box((1.6, 1.6, 1.6))]),
        ])
    crates = [crate("CrateB%d" % i, (x, 0.77, 0)) for i, x in enumerate((-3.4, -1.8, 1.8, 3.4))]
    crates += [crate("CrateM%d" % i, (x, 2.32, 0.05)) for i, x in enumerate((-2.6, 2.6))]
    crates += [crate("CrateTop", (-1.1, 3.9, -0.1), rot=(0, 15, 10)),
               crate("CrateFalling", (0.4, 5.2, 0.3), rot=(20, 30, 15))]
    p["obstacles/FragileBlocks"] = node("FragileBlocks", children=[
        node("Floor", layer=OBSTACLE_LAYER, comps=[box((16, 1, 8), (0, -0.52, 0), trigger=False)]),
    ] + crates)

    # Obstacle_Jail with Obstacle_Jail_Collider: a cage with a health bar; 11 bullet hits break it.
    def bars(name, pos, rot):
        kids = [part("Bar%d" % i, "Cylinder", "DarkMetal", pos=(-2.2 + i * 0.55, 1.5, 0), scale=[0.16, 1.5, 0.16])
                for i in range(9)]
        kids += [part("RailTop", "Cube", "Obstacle", pos=(0, 3.0, 0), scale=[4.9, 0.25, 0.3]),
                 part("RailLow", "Cube", "Obstacle", pos=(0, 0.15, 0), scale=[4.9, 0.3, 0.3])]
        return node(name, pos=pos, rot=rot, children=kids)
    # The deadly walls are thin (neutrals may wait inside); bullets, 3 units a
    # frame, are caught by one volume as deep as the cage, a child of the walls'
    # collider so breaking the jail removes both.
    wall_cols = [box((5.2, 3.2, 0.5), (0, 1.6, z)) for z in (-2.45, 2.45)] + \
                [box((0.5, 3.2, 4.2), (x, 1.6, 0)) for x in (-2.45, 2.45)]
    p["obstacles/Jail"] = node("Jail", comps=[comp(
        "Obstacle_Jail", walls="Walls", jailCollider="JailCollider", healthBar="HealthBar/Fill",
        destructionFX="prefab:prefabs/fx/ObstacleDestruction", maxHP=10)], children=[
        part("Floor", "Cube", "DarkMetal", pos=(0, 0.06, 0), scale=[5.2, 0.12, 5.2]),
        node("Walls", children=[
            bars("Front", (0, 0, -2.45), (0, 0, 0)),
            bars("Back", (0, 0, 2.45), (0, 0, 0)),
            bars("Left", (-2.45, 0, 0), (0, 90, 0)),
            bars("Right", (2.45, 0, 0), (0, 90, 0)),
            part("Roof", "Cube", "DarkMetal", pos=(0, 3.2, 0), scale=[5.2, 0.2, 5.2]),
        ]),
        node("JailCollider", tag=DEADLY, layer=OBSTACLE_LAYER, comps=wall_cols, children=[
            node("HitVolume", layer=OBSTACLE_LAYER, comps=[
                box((5.4, 3.4, 5.4), (0, 1.6, 0)), comp("Obstacle_Jail_Collider", jail="")])]),
        node("HealthBar", pos=(0, 4.3, 0), children=[
            part("Back", "Cube", "HealthBack", scale=[4.3, 0.5, 0.12]),
            node("Fill", pos=(-2.0, 0, -0.08), children=[
                part("Bar", "Cube", "HealthFill", pos=(2.0, 0, 0), scale=[4.0, 0.34, 0.1])]),
        ]),
    ])

    # "Destroyable Obstacle": a brick wall that kills on contact but bursts apart when a
    # boosting crowd runs into it.
    bricks = []
    for row in range(4):
        offset = 0.0 if row % 2 == 0 else 0.75
        for i in range(6 if row % 2 == 0 else 5):
            x = -3.75 + 1.5 * i + offset
            bricks.append(part("Brick%d_%d" % (row, i), "Cube", "Brick" if (row + i) % 3 else "BrickDark",
                               pos=(x, 0.4 + row * 0.8, 0), scale=[1.45, 0.75, 1.0]))
    p["obstacles/DestroyableWall"] = node("DestroyableWall", tag="Destroyable Obstacle",
                                          children=bricks + [deadly((9.0, 3.2, 1.2), (0, 1.6, 0))])

    # An animated trap: a field of spikes that springs up for a few seconds when its
    # button (a child, trapAnimatorIndex -1: the parent is the trap) is pressed.
    p["obstacles/SpikeFloorTrap"] = node(
        "SpikeFloorTrap", comps=[comp("Animator", controllerName="SpikeFloorTrap")], children=[
            part("Grate", "Cube", "DarkMetal", pos=(0, 0.03, 0), scale=[10.4, 0.06, 5.2]),
            part("RimFront", "Cube", "ObstacleAccent", pos=(0, 0.05, -2.65), scale=[10.6, 0.1, 0.2]),
            part("RimBack", "Cube", "ObstacleAccent", pos=(0, 0.05, 2.65), scale=[10.6, 0.1, 0.2]),
            node("Spikes", pos=(0, -2.0, 0), children=spike_grid(8, 4, 9.8, 4.6, size=(0.7, 1.8))
                 + [deadly((10.0, 1.8, 5.0), (0, 0.9, 0))]),
            nest("prefabs/TrapButton", name="Button", pos=[-4.5, 0, -9]),
        ])
    return p


# --- pads, pickups, button, bullet, defender -------------------------------------

def other_prefabs():
    p = {}
    chevrons = [part("Chevron%d" % i, "PadChevron", "PadArrow", pos=(0, 0.1, z), scale=[3.0, 1, 2.6])
                for i, z in enumerate((-1.2, 0.0, 1.2))]
    p["pads/SpeedPad"] = node("SpeedPad", layer=TRIGGER_LAYER, children=[
        node("Glow", children=chevrons + [part("Halo", "Cube", "PadGlow", pos=(0, 0.12, 0), scale=[4.8, 0.02, 3.8])]),
        node("Base", children=[
            part("Plate", "Cube", "PadYellow", pos=(0, 0.04, 0), scale=[5, 0.08, 4]),
            part("EdgeL", "Cube", "HazardBlack", pos=(-2.55, 0.05, 0), scale=[0.14, 0.1, 4.1]),
            part("EdgeR", "Cube", "HazardBlack", pos=(2.55, 0.05, 0), scale=[0.14, 0.1, 4.1]),
        ]),
        node("Trigger", layer=TRIGGER_LAYER, comps=[comp("BoostingTrigger", grapFX="BoostFX"),
                                                    box((5, 2.4, 4), (0, 1.2, 0))]),
        nest("prefabs/fx/BoostBurst", name="BoostFX", pos=[0, 0.2, 0], active=False),
    ])

    springs = [part("Spring%d" % i, "SpringCoil", "SpringCyan", pos=(x, 0.1, z), scale=[0.9, 0.32, 0.9])
               for i, (x, z) in enumerate([(-1.6, -1.0), (1.6, -1.0), (-1.6, 1.0), (1.6, 1.0), (0, 0)])]
    p["pads/JumpPad"] = node("JumpPad", layer=TRIGGER_LAYER, children=[
        part("Base", "Cube", "DarkMetal", pos=(0, 0.05, 0), scale=[4.6, 0.1, 3.2]),
        node("Springs", children=springs),
        node("Top", pos=(0, 0.42, 0), children=[
            part("Plate", "Cube", "JumpGreen", scale=[4.4, 0.12, 3.0]),
            part("Arrow", "PadChevron", "JumpArrow", pos=(0, 0.07, 0.2), scale=[2.2, 1, 2.0]),
        ]),
        # Take-off at the pad's far edge, so the flight starts where the gap does.
        node("Trigger", layer=TRIGGER_LAYER, comps=[comp("JumperTrigger"), box((4.6, 2.4, 1.0), (0, 1.2, 1.1))]),
    ])

    def pickup(name, item, model, grab, radius=1.0, glow=None):
        return node(name, layer=TRIGGER_LAYER, comps=[
            comp("ItemPickUp", glow="Glow", mesh="Mesh", key_GrabEffect="GrabEffect", itemType=item),
            sphere(radius, (0, 1.0, 0)),
        ], children=[glow or node("Glow", children=[
            part("Halo", "Cylinder", "PickupGlow", pos=(0, 0.03, 0), scale=[1.8, 0.01, 1.8]),
            sparkle_loop()]), model, grab])

    key_model = node("Mesh", pos=(0, 1.3, 0), scale=1.8, comps=[spinner("y", 2.2)], children=[
        part("Ring", "KeyRing", "Gold", pos=(0, 0.42, 0)),
        part("Shaft", "Cube", "Gold", pos=(0, -0.22, 0), scale=[0.17, 0.95, 0.17]),
        part("Tooth1", "Cube", "Gold", pos=(0.16, -0.6, 0), scale=[0.3, 0.13, 0.15]),
        part("Tooth2", "Cube", "Gold", pos=(0.13, -0.36, 0), scale=[0.24, 0.12, 0.15]),
    ])
    p["pickups/Key"] = pickup("Key", "Key", key_model,
                              nest("prefabs/fx/PickupSparkle", name="GrabEffect", pos=[0, 1.2, 0], active=False))

    gift_model = node("Mesh", pos=(0, 0.9, 0), comps=[spinner("y", 3.0)], children=[
        part("Box", "Cube", "GiftRed", scale=1.5),
        part("RibbonX", "Cube", "Ribbon", scale=[1.54, 1.54, 0.3]),
        part("RibbonZ", "Cube", "Ribbon", scale=[0.3, 1.54, 1.54]),
        part("BowL", "Cube", "Ribbon", pos=(-0.28, 0.9, 0), rot=(0, 0, 35), scale=[0.55, 0.26, 0.34]),
        part("BowR", "Cube", "Ribbon", pos=(0.28, 0.9, 0), rot=(0, 0, -35), scale=[0.55, 0.26, 0.34]),
        part("Knot", "Cube", "Ribbon", pos=(0, 0.82, 0), scale=0.26),
    ])
    p["pickups/Gift"] = pickup("Gift", "Gift", gift_model,
                               nest("prefabs/fx/GiftConfetti", name="GrabEffect", pos=[0, 0.8, 0], active=False))

    def coin_disc(name, pos=(0, 0, 0), extra=None):
        return node(name, pos=pos, comps=extra, children=[
            part("Disc", "Cylinder", "CoinGold", rot=(90, 0, 0), scale=[1.2, 0.07, 1.2]),
            part("Face", "Cylinder", "CoinFace", rot=(90, 0, 0), scale=[0.86, 0.085, 0.86]),
        ])
    coin_model = node("Mesh", pos=(0, 1.0, 0), comps=[spinner("y", 1.2)],
                      children=[coin_disc("Coin")])
    coin_grab = node("GrabEffect", active=False, children=[
        nest("prefabs/fx/PickupSparkle", name="Sparkle", pos=[0, 1.0, 0], scale=0.7),
        coin_disc("FlyingCoin", pos=(0, 1.0, 0), extra=[comp("ItemToUI")]),
    ])
    p["pickups/Coin"] = pickup("Coin", "Coin", coin_model, coin_grab, radius=0.8, glow=node("Glow", children=[
        part("Halo", "Cylinder", "PickupGlow", pos=(0, 0.03, 0), scale=[1.3, 0.01, 1.3])]))

    p["TrapButton"] = node("TrapButton", layer=TRIGGER_LAYER, comps=[
        comp("TriggerButton", trapAnimatorIndex=-1, usingScript=False),
        comp("Animator", controllerName="TrapButton"),
    ], children=[
        part("Ring", "Cylinder", "ButtonGlow", pos=(0, 0.02, 0), scale=[2.8, 0.01, 2.8]),
        part("Base", "Cylinder", "ButtonBase", pos=(0, 0.1, 0), scale=[1.9, 0.1, 1.9]),
        part("Dome", "ButtonDome", "ButtonRed", pos=(0, 0.2, 0), scale=[1.4, 0.9, 1.4]),
        node("Plate", tag="TriggerButton", layer=TRIGGER_LAYER, comps=[box((1.9, 1.2, 1.9), (0, 0.6, 0))]),
    ])

    # BulletSweep: in the bonus level, where hits are the damage model, a ray from
    # the last physics step's position catches the targets a 3-unit step jumps.
    p["Bullet"] = node("Bullet", tag="Bullet", comps=[comp("BulletController"), sphere(0.2),
                                                       comp("BulletSweep")], children=[
        part("Tracer", "Capsule", "BulletGlow", rot=(90, 0, 0), scale=[0.16, 0.42, 0.16])])

    # Its blood burst, as on the crowd's soldiers.
    DEATH_FX = {"deathFX": "prefab:prefabs/fx/DeathFX", "fxScale": 1.0,
                "neutralChar1": "DeathNeutral1", "neutralChar2": "DeathNeutral2",
                "alliedChar1": "DeathAllied1", "alliedChar2": "DeathAllied2",
                "enemyChar1": "DeathEnemy1", "enemyChar2": "DeathEnemy2"}
    # The castle defender: the enemy soldier with its model renamed "Mesh" (child 0,
    # hidden by its death) and a hit collider that the battle's hit handler goes on.
    # The battle drives it with the enemy troop animator; its shooting clips fire
    # through EnemyAnimationEvent on the model, and its hit collider bleeds.
    p["EndgameEnemy"] = {
        "prefab": "prefabs/SoldierEnemy", "name": "Endgame Enemy",
        "components": [comp("BaseEnemyObj"), comp("CharactersDeathFX", **DEATH_FX),
                       comp("EnemyTroopAnimator")],
        "overrides": [{"path": "Model", "name": "Mesh", "components": [comp("EnemyAnimationEvent")]}],
        "children": [node("HitCollider", layer="Enemy", comps=[
            {"type": "CapsuleCollider", "isTrigger": True, "center": [0, 1, 0], "radius": 0.45, "height": 2.0},
            comp("EnemyColliderHandle", bloodFX="HitCollider/Blood")],
            children=[{"prefab": "prefabs/battle/Blood"}])],
    }
    return p


# --- the viewer scene ------------------------------------------------------------

ROW = [
    # (prefab, position, extra node keys)
    ("obstacles/MovingLongBox", (2.5, 0, 0)),
    ("obstacles/MovingPanel", (-9, 0, 0)),
    ("obstacles/MovingPanelVertical", (0, 10, 0)),
    ("obstacles/MobileSphere", (-3, 0, 0)),
    ("obstacles/ImmobileSphere", (3, 1.4, 0)),
    ("obstacles/Springs", (-8, 0, 0)),
    ("obstacles/SawGoAround", (0, 0, 0)),
    ("obstacles/SawHorizontal", (0, 0, 0)),
    ("obstacles/SawManual", (0, 0, 0)),
    ("obstacles/SlamHammer", (-9, 0, 0)),
    ("obstacles/Axe", (0, 0, 0)),
    ("obstacles/SpikeWallLeft", (-6.7, 0, 0)),
    ("obstacles/SpikeWallRight", (6.7, 0, 0)),
    ("obstacles/StabbingSpikes", (0, 0, 0)),
    ("obstacles/SpikePit", (3.75, 0, 0)),
    ("obstacles/SpikeBarrierOpen", (0, 0, 0)),
    ("obstacles/SpikeBarrierSpin", (0, 0, 0)),
    ("obstacles/RollingSpikeCylinder", (0, 0, 0)),
    ("obstacles/SpinningBar", (0, 0, 0)),
    ("obstacles/SlidingSpikes", (4, 0, 0)),
    ("obstacles/FragileBlocks", (0, 0, 0)),
    ("obstacles/Jail", (0, 0, 0)),
    ("obstacles/DestroyableWall", (0, 0, 0)),
    ("obstacles/SpikeFloorTrap", (0, 0, 0)),
    ("pads/SpeedPad", (-4, 0, 0)),
    ("pads/JumpPad", (4, 0, 0)),
    ("pickups/Key", (-5, 0, 0)),
    ("pickups/Gift", (0, 0, 0)),
    ("pickups/Coin", (5, 0, 0)),
]
SPACING = 16.0


def row_z(i):
    return 10.0 + SPACING * i


def viewer_scene():
    length = row_z(len(ROW)) + 20
    objs = [
        {"name": "RenderSettings", "components": [{
            "type": "RenderSettings", "clearColor": "#86c5ee", "ambient": "#7d889e", "fog": True,
            "fogColor": "#cfe4f0", "fogStart": 60, "fogEnd": 160}]},
        {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "color": "#fff2dc", "intensity": 1.0}]},
        {"name": "Physics", "components": [{"type": "PhysicsSettings", "layerMatrix": [
            {"layer": "Obstacle", "only": ["Ally", "AllyBullet", "Obstacle"]},
            {"layer": "TrackTrigger", "only": ["Ally"]}]}]},
        {"name": "MainCamera", "position": [0, 13, -6], "rotation": [36, 0, 0], "components": [
            {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 400}]},
        part("Ground", "Plane", "Ground", pos=(0, -0.06, length / 2 - 20), scale=[12, 1, length / 9]),
        part("Track", "Cube", "Track", pos=(0, -0.05, length / 2 - 20), scale=[16, 0.1, length]),
        part("FenceL", "Cube", "Stone", pos=(-8.5, 0.4, length / 2 - 20), scale=[1, 0.8, length]),
        part("FenceR", "Cube", "Stone", pos=(8.5, 0.4, length / 2 - 20), scale=[1, 0.8, length]),
    ]
    row = []
    for i, (prefab, pos) in enumerate(ROW):
        name = prefab.split("/")[-1]
        row.append(nest("prefabs/" + prefab, name=name, pos=[pos[0], pos[1], row_z(i)]))
    # A script-driven trap set: one button lifts the barrier and runs the trap saw.
    barrier = [i for i, (p, _) in enumerate(ROW) if p.endswith("SpikeBarrierOpen")][0]
    row.append(nest("prefabs/TrapButton", name="BarrierButton", pos=[4.5, 0, row_z(barrier) - 8],
                    overrides=[{"path": "", "component": "TriggerButton", "fields": {
                        "usingScript": True,
                        "trapElements": ["Row/SpikeBarrierOpen/Barrier", "Row/SawManual/Saw"]}}]))
    objs.append(node("Row", children=row))
    # Neutral soldiers for scale: a small group beside a few of the obstacles.
    people = []
    for i in (0, 3, 10, 13, 21, 23):
        for k, (x, z) in enumerate([(-5.5, -5), (-4.5, -5.5), (-5, -4.2)]):
            people.append(nest("prefabs/NeutralSoldier", name="Neutral%d_%d" % (i, k),
                               pos=[x if i % 2 == 0 else -x, 0, row_z(i) + z]))
    jail = [i for i, (p, _) in enumerate(ROW) if p.endswith("Jail")][0]
    for k, (x, z) in enumerate([(-0.9, -0.6), (0.9, -0.4), (0, 0.9)]):
        people.append(nest("prefabs/NeutralSoldier", name="Prisoner%d" % k, pos=[x, 0.12, row_z(jail) + z]))
    objs.append(node("Soldiers", children=people))
    return {"objects": objs}


# --- writing --------------------------------------------------------------------

def dumps(doc):
    text = json.dumps(doc, indent=2)
    # Short arrays of numbers on one line.
    return re.sub(r"\[\s+([-0-9.eE,\s]+?)\s+\]",
                  lambda m: "[" + ", ".join(s.strip() for s in m.group(1).split(",")) + "]", text) + "\n"


def write(rel, doc):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(doc))


README = """# Track obstacles

Written by tools/make_track_props.py; edit the JSON or the script. Each prefab's
root is where a module places it; the behaviour sits on the part named below
(override its fields with `{"path": "<part>", "component": "<type>", "fields": {...}}`).
Deadly parts are children tagged "Obstacle Standard Collider" on layer "Obstacle".

| Prefab | Behaviour (part) | Place at | Notes |
|---|---|---|---|
| MovingLongBox | Obstacle1_MovingLongBox ("") moving, movingTime | x = 2.5 | beam 8 long, slides 5 left |
| MovingPanel | Obstacle1_MovingPanel ("") | x = -9 | spiked wall, sweeps 12 in from the left |
| MovingPanelVertical | Obstacle1_MovingPanel ("") vertical | y = 10 | crusher, drops 10 |
| MobileSphere | Obstacle2_MobileSphere ("") initOnAir | y = 0 (12 with initOnAir) | bounces 12 high |
| ImmobileSphere | Obstacle3_ImmobileSphere ("") | y = 1.4 | pulses 0.6..1.5 |
| Springs | Obstacle4_Springs_Bounce ("") | x = -8 (rotate 180 about y for the right fence, x = 8) | punches along +x |
| SawGoAround | Obstacle5_Saw_GoAround + Animator ("Saw") | centre | stadium lap 10 x 4 |
| SawHorizontal | Obstacle5_Saw_Horizontal_Movement ("Saw") | centre | runs 10 across |
| SawManual | Obstacle5_Saw_ManualTrigger ("Saw"), trap element | centre | hidden until a button runs it 11 to the left |
| SlamHammer | Obstacle8_SlamHammer ("Hammer") | x = -9 (rotate 180 about y for the right side, x = 9) | slams the left half |
| Axe | Obstacle9_Axe ("Pivot") | centre, unrotated (absolute angles) | swings +-60 |
| SpikeWallLeft / SpikeWallRight | Obstacle11_SpikeWall_Stab ("Wall") | x = -6.7 / x = 6.7 | stab 2.7 in from the fences |
| StabbingSpikes | Obstacle12_StabbingSpikes_Stab ("Spikes"), trap element | centre | stabbing false: waits for a button |
| SpikePit | Obstacle13_SpikePit ("") movingTime | x = 3.75 | slides 7.5 left |
| SpikeBarrierOpen | Obstacle15_SpikeBarrier_Open ("Barrier"), trap element | centre | a button lifts it 80 degrees |
| SpikeBarrierSpin | Obstacle15_SpikeBarrier_Spin ("Bar") | centre | half turns each way |
| RollingSpikeCylinder | Obstacle16_RollingSpikeCylinder_Movement ("Roller") | centre | rolls 10 toward the crowd from z + 5 |
| SpinningBar | Obstacle_SelfSpinner ("Bar") | centre | sweeps radius 4.5; outer lanes safe |
| SlidingSpikes | Obstacle_XMovement ("") | x = 4 | slides 8 left |
| FragileBlocks | Obstacle17_FragileObstacle (each crate) | centre | brings its own floor collider |
| Jail | Obstacle_Jail (""), Obstacle_Jail_Collider ("JailCollider") | centre | put neutrals inside; 11 hits break it |
| DestroyableWall | root tagged "Destroyable Obstacle" | centre | a boosting crowd smashes it |
| SpikeFloorTrap | Animator "SpikeFloorTrap" (""), button child "Button" | centre | the button 9 before it springs the spikes |

Script-driven traps: nest prefabs/TrapButton and override its TriggerButton with
`"usingScript": true, "trapElements": ["<path to the element's part>", ...]`.
"""


def main():
    for name, doc in MATERIALS.items():
        write("materials/%s.json" % name, doc)
    for group in (fx_prefabs(), obstacle_prefabs(), other_prefabs()):
        for rel, doc in group.items():
            write("prefabs/%s.json" % rel, doc)
    write("scenes/obstacles.json", viewer_scene())
    with open(os.path.join(ASSETS, "prefabs", "obstacles", "README.md"), "w") as f:
        f.write(README)


if __name__ == "__main__":
    main()
