#!/usr/bin/env python3
"""Writes the light soldier model assets/prefabs/SoldierLight.json from the
full model assets/prefabs/Soldier.json.

The crowd's soldiers (the hero, the neutrals that join) never use the boss's
and the enemies' parts, and a level holds about 150 of them, so they are built
on a lighter copy of the model:
  - GunHolder keeps FirePoint and its muzzle flash; FirePointRocket goes;
  - SecondPistol stays as an empty bone (the animator drives it and the
    limbs keep their child indices 4..7) without its mesh and fire point;
  - Head keeps HeadMesh only; the hero adds its HeadHolderSlot back;
  - the side's parts (body, arms, legs) wear the shared "Ally" material, the
    one AlliesController dresses every member in.
tests/crowd/SoldierTemplates_test.cpp checks that the light model is still the
full model without those parts, so run this again after Soldier.json changes.

Usage: tools/make_soldiers.py [--assets DIR]
"""

import argparse
import copy
import json
import os

SIDE_MATERIAL = "Ally"
FULL_SIDE_MATERIAL = "SoldierAlly"


def child(node, name):
    for c in node.get("children", []):
        if c["name"] == name:
            return c
    raise SystemExit("Soldier.json: no child %r under %r" % (name, node["name"]))


def light(full):
    soldier = copy.deepcopy(full)
    soldier["name"] = "SoldierLight"
    model = child(soldier, "Model")
    gun = child(model, "GunHolder")
    gun["children"] = [c for c in gun["children"] if c["name"] != "FirePointRocket"]
    pistol = child(model, "SecondPistol")
    pistol.pop("components", None)
    pistol.pop("children", None)
    head = child(model, "Head")
    head["children"] = [c for c in head["children"] if c["name"] != "HeadHolderSlot"]

    def dress(node):
        for comp in node.get("components", []):
            if comp.get("type") == "MeshRenderer":
                comp["materials"] = [SIDE_MATERIAL if m == FULL_SIDE_MATERIAL else m
                                     for m in comp["materials"]]
        for c in node.get("children", []):
            dress(c)

    dress(soldier)
    return soldier


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    args = parser.parse_args()
    prefabs = os.path.join(args.assets, "prefabs")
    with open(os.path.join(prefabs, "Soldier.json")) as f:
        full = json.load(f)
    with open(os.path.join(prefabs, "SoldierLight.json"), "w") as f:
        json.dump(light(full), f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
