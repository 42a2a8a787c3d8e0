#!/usr/bin/env python3
"""Screenshots of the game scene's screens on phone, tall phone and tablet.

Each view is assets/scene.json with a few overrides on the canvas (and the
camera in its running pose), written to a temporary scene file and rendered by
build/release/siegerun under xvfb-run. The "ingame" view also taps the start
area with a scripted input, so it shows a real run once the flow controllers
run; the panel views show the panels as authored, with the UI controller
switched off (it would hide them at start).

Usage: tools/shoot_ui.py [--out DIR] [--sizes 540x960,1080x2340,1536x2048]
                         [--views menu,ingame,win,...] [--game PATH]
Writes DIR/<view>-<W>x<H>.png (default DIR: build/shots).
"""

import argparse
import copy
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def active(path, on):
    return {"path": path, "active": on}


MENU_OFF = [active("Tutorial", False), active("MainMenu", False), active("PanelStart", False)]
PANELS = ["WinPanel", "LosePanel", "BonusGiftPanel", "SurpriseGiftPanel", "ChestPanel",
          "RatingPanel", "SettingsPanel"]

# view: (canvas overrides, running camera, frames, input script lines)
VIEWS = {
    "menu": ([], False, 40, []),
    "ingame": (MENU_OFF + [
        active("EndgameUI/IngameUI", True),
        {"path": "EndgameUI/IngameUI/ProcessLevelBar/Fill", "component": "UiImage",
         "fields": {"fillAmount": 0.42}}], True, 60,
        ['{"t": 0.3, "down": {"at": [0.5, 0.62]}}', '{"t": 0.9, "up": {"at": [0.5, 0.62]}}']),
}
# A panel view switches the UI controller off, so the panel stays as authored
# (the controller would hide it at start); the panel's own animation runs.
UI_OFF = {"path": "", "component": "UIController", "fields": {"enabled": False}}
VIEWS["outfits"] = (MENU_OFF + [active("OutfitMenu", True), UI_OFF], False, 40, [])
# The bonus level's overlay: the spawn button halfway through its cooldown.
VIEWS["spawn"] = (MENU_OFF + [
    active("EndgameUI/IngameUI", True), active("EndgameUI/IngameUI/BtnSpawnAlly", True),
    {"path": "EndgameUI/IngameUI/BtnSpawnAlly/Cooldown", "component": "UiImage",
     "fields": {"fillAmount": 0.6}}, UI_OFF], False, 30, [])
for _panel in PANELS:
    VIEWS[_panel] = (MENU_OFF + [active("EndgameUI/" + _panel, True), UI_OFF], True, 160, [])


def preview_scene(scene, canvas_overrides, run_camera):
    objects = copy.deepcopy(scene["objects"])
    for node in objects:
        if node.get("prefab") == "prefabs/ui/Canvas":
            node.setdefault("overrides", []).extend(canvas_overrides)
        if run_camera and node.get("prefab") == "prefabs/env/CameraRig":
            node.setdefault("overrides", []).extend([
                {"path": "MainCamera", "rotation": [27, 0, 0]},
                {"path": "MainCamera", "component": "CameraFollow",
                 "fields": {"followOffset": [0, 14, -16]}}])
    return {"objects": objects}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "shots"))
    ap.add_argument("--sizes", default="540x960,1080x2340,1536x2048")
    ap.add_argument("--views", default="menu,ingame,WinPanel,LosePanel")
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "release", "siegerun"))
    args = ap.parse_args()
    with open(os.path.join(ROOT, "assets", "scene.json")) as f:
        scene = json.load(f)
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    with tempfile.TemporaryDirectory(prefix="siegerun-shots-") as tmp:
        for view in args.views.split(","):
            if view not in VIEWS:
                sys.exit("unknown view '%s' (views: %s)" % (view, ", ".join(VIEWS)))
            overrides, run_camera, frames, script = VIEWS[view]
            scene_path = os.path.join(tmp, view + ".json")
            with open(scene_path, "w") as f:
                json.dump(preview_scene(scene, overrides, run_camera), f)
            for size in args.sizes.split(","):
                shot = os.path.join(args.out, "%s-%s.png" % (view, size))
                # A screen large enough for the tallest size; -noreset lets
                # parallel runs share the display server's start.
                cmd = ["xvfb-run", "-a", "-s", "-screen 0 1600x2400x24 -noreset",
                       args.game, "--assets-dir", os.path.join(ROOT, "assets"),
                       "--scene", scene_path, "--frames", str(frames),
                       "--screenshot", shot, "--screen", size,
                       "--data-dir", os.path.join(tmp, "data-%s-%s" % (view, size))]
                if script:
                    script_path = os.path.join(tmp, view + ".jsonl")
                    with open(script_path, "w") as f:
                        f.write("\n".join(script) + "\n")
                    cmd += ["--input", script_path]
                run = subprocess.run(cmd, capture_output=True, text=True)
                if run.returncode != 0:
                    failed += 1
                    print("%s: failed (%d)\n%s" % (shot, run.returncode, run.stderr[-2000:]))
                else:
                    print(shot)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
