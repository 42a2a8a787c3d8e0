#!/usr/bin/env python3
"""Writes the colour-theme content: the colour sources the ThemesController
picks from for each new level, as shared materials under
assets/materials/themes/, the component fields the game scene uses
(assets/materials/themes/README.md) and a viewer scene
(assets/scenes/themes.json) that lays one stretch of track per palette side by
side, as a palette looks in the game.

ThemesController picks each part on its own (crowd, track with its fence,
obstacles, landscape and fog), so every entry is chosen to go with every
other: the crowd in one clear blue (shades of it, nothing else, so the hero
and the crowd read as one side whatever the level), tracks in mid earth tones
darker than the grey-white neutrals and lighter than the crowd, so both stand
out on every track, each paired with a fence lighter than it, obstacles in
warm danger colours, and pale skies for the landscape and the fog.

Usage: tools/make_themes.py [assets_dir]
"""

import json
import os
import sys

PALETTES = [
    # name,      crowd,     track,     fence,     obstacle,  sky
    ("Meadow",  "#2f6fe0", "#d6ae66", "#fbfaf5", "#e8432e", "#d4ebff"),
    ("Quarry",  "#2563eb", "#b9a58a", "#f4f1ea", "#ff7a1a", "#e3ecf5"),
    ("Canyon",  "#2a6cf0", "#d9956a", "#fff1d6", "#c8283c", "#ffe6d0"),
    ("Orchard", "#1f74e0", "#a9b86e", "#f6f9ea", "#e8602c", "#dcf5e4"),
    ("Dusk",    "#3068e8", "#c99a8f", "#f7f1ff", "#ff5a3c", "#ece2ff"),
    ("Glacier", "#2b78e4", "#86b3a3", "#e6f0f4", "#e23a5a", "#d6f0f7"),
]

MATERIAL_KINDS = (("Crowd", 1, 0.45), ("Track", 2, 0.05), ("Fence", 3, 0.3), ("Obstacle", 4, 0.35))


def write(path, doc, text=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if text is not None:
            f.write(text)
        else:
            json.dump(doc, f, indent=1)
            f.write("\n")


def theme_fields():
    def names(kind):
        return [f"themes/{kind}{p[0]}" for p in PALETTES]
    return {
        "type": "ThemesController",
        "baseAllyMaterial": "Ally",
        "allyMaterials": names("Crowd"),
        "allyBloodFXMaterials": ["BloodAlly"],
        "allyDeathFXMaterials": ["DeathAllied1", "DeathAllied2"],
        "baseRunningPathMaterial": "TrackSand",
        "runningPathMaterials": names("Track"),
        "baseFenceMaterial": "Fence",
        "fenceMaterials": names("Fence"),
        "baseObstacleMaterial": "Obstacle",
        "obstacleMaterials": names("Obstacle"),
        "baseSpikePitMaterial": "SpikePit",
        "obstacleDestructionFX": "prefab:prefabs/fx/ObstacleDestruction",
        "landscapeColors": [p[5] for p in PALETTES],
        "landscapeSpriteRenderer": "Background/Backdrop",
    }


def box(name, pos, scale, material, mesh="Cube"):
    return {"name": name, "position": list(pos), "scale": list(scale),
            "components": [{"type": "MeshFilter", "mesh": mesh},
                           {"type": "MeshRenderer", "materials": [material]}]}


def viewer():
    strips = []
    for i, (name, crowd, track, fence, obstacle, sky) in enumerate(PALETTES):
        x = (i - (len(PALETTES) - 1) / 2) * 11.0
        parts = [
            box("Sky", (0, 9, 34), (10.5, 18, 1), {"color": sky, "unlit": True}, "Quad"),
            box("Grass", (0, -0.3, 12), (11, 0.4, 46), "Grass"),
            box("Track", (0, -0.05, 12), (7, 0.1, 46), f"themes/Track{name}"),
            box("FenceL", (-3.8, 0.3, 12), (0.5, 0.6, 46), f"themes/Fence{name}"),
            box("FenceR", (3.8, 0.3, 12), (0.5, 0.6, 46), f"themes/Fence{name}"),
            box("Pit", (1.2, 0.0, 6), (3, 0.05, 2.2), {"color": track, "smoothness": 0.05}),
            box("Saw", (-1.2, 0.9, 14), (0.4, 1.8, 1.8), f"themes/Obstacle{name}", "Cylinder"),
            box("Block", (1.5, 0.6, 20), (1.6, 1.2, 1.2), f"themes/Obstacle{name}"),
        ]
        for k in range(7):
            parts.append(box(f"Soldier{k}", (-1.5 + (k % 4) * 1.0, 0.6, -1.0 + (k // 4) * 1.2),
                             (0.5, 0.6, 0.5), f"themes/Crowd{name}", "Capsule"))
        for k in range(4):
            parts.append(box(f"Neutral{k}", (0.5 + k * 0.8, 0.6, 3.0), (0.5, 0.6, 0.5), "Neutral",
                             "Capsule"))
        strips.append({"name": name, "position": [x, 0, 0], "children": parts})
    return {"objects": [
        {"name": "RenderSettings", "components": [{"type": "RenderSettings", "clearColor": "#bcd8f0",
                                                   "ambient": "#8390a8", "fog": False}]},
        {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "color": "#fff4e0",
                                                                   "intensity": 1.0}]},
        {"name": "MainCamera", "position": [0, 26, -30], "rotation": [38, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300}]},
    ] + strips}


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    for p in PALETTES:
        for kind, index, smooth in MATERIAL_KINDS:
            write(os.path.join(assets, "materials", "themes", f"{kind}{p[0]}.json"),
                  {"color": p[index], "smoothness": smooth})
    fields = json.dumps(theme_fields(), indent=1, ensure_ascii=False)
    rows = "\n".join(f"| {p[0]} | `{p[1]}` | `{p[2]}` | `{p[3]}` | `{p[4]}` | `{p[5]}` |" for p in PALETTES)
    readme = f"""# Colour themes

Written by `tools/make_themes.py`. Each new level the `ThemesController` on the
game master picks, each on its own, one crowd colour, one track colour with its
paired fence colour (same index), one obstacle colour and one sky colour (the
landscape backdrop and the fog). The entries are chosen so that any
combination reads well: the crowd always one clear blue (apart from the red
enemies and grey-white neutrals), tracks mid earth tones that are darker than
the neutrals and lighter than the crowd, fences lighter than their track,
obstacles warm, skies pale.

| Palette | Crowd | Track | Fence | Obstacle | Sky |
|---|---|---|---|---|---|
{rows}

`siegerun --scene assets/scenes/themes.json` shows one stretch of track per
palette side by side.

## Wiring in the game scene

The lists are colour sources only; the base materials are the ones the content
wears (soldiers `Ally`, blood `BloodAlly`, deaths `DeathAllied1`/`2`,
track `TrackSand`, fences `Fence`, obstacles `Obstacle`, spike pits
`SpikePit`). The component on the game master object:

```json
{fields}
```
"""
    write(os.path.join(assets, "materials", "themes", "README.md"), None, readme)
    write(os.path.join(assets, "scenes", "themes.json"), viewer())


if __name__ == "__main__":
    main()
