#!/usr/bin/env python3
"""Writes the collection panels as prefab files under assets/prefabs/ui/panels/:
BonusGiftPanel, SurpriseGiftPanel, ChestPanel, OutfitMenu (with its child
"Panel"), SettingsPanel and RatingPanel, built from the parts in
assets/prefabs/ui/panels/parts/ (window, button, item tile, chest, key slot,
star, sunburst and the UI particle effects), and the viewer scene
assets/scenes/panels.json that shows them one at a time.

Each panel is self-contained: its root fills its parent, carries its panel
component (or, for settings, a child does) and a CanvasGroup, dims what lies
behind it and holds its own buttons as ButtonControllers. The sizes are canvas
units of the 1080 x 1920 reference layout; art comes from
tools/make_panel_art.py (Images/collection/) and tools/make_outfit_art.py
(Images/outfits/, Images/IconOutfit/).

Usage: tools/make_panels.py [assets_dir]
"""

import json
import os
import sys

ITEMS = [f"head{n}" for n in range(1, 28)]
PARTS = "prefabs/ui/panels/parts"
IMG = "Images/collection/"
MARGIN = 36  # the windows' shadow margin (make_panel_art.MARGIN)

DARK_TEXT = "#5a3a22"
WHITE = "#ffffff"
GOLD_TEXT = "#ffc22e"


# --- building blocks ---------------------------------------------------------


def rt(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor),
            "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(pad=(0, 0)):
    return rt(size=(-2 * pad[0], -2 * pad[1]), anchor=(0, 0), anchor_max=(1, 1))


def img(sprite=None, color=None, raycast=True, **extra):
    c = {"type": "UiImage"}
    if sprite:
        c["sprite"] = sprite if "/" in sprite else IMG + sprite
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def txt(text, size, color=WHITE, align="MiddleCenter", bold=True, key=None):
    comps = [{"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": color,
              "bold": bold, "wrap": False}]
    if key:
        comps.append({"type": "TextMutil", "key": key})
    return comps


def title_text(text, key=None):
    """A ribbon's title: as large as fits, up to 64."""
    comps = txt(text, 64, key=key)
    comps[0].update({"bestFit": True, "minSize": 34, "maxSize": 64})
    return comps


def node(name, comps, children=None, active=True):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def label(name, text, size, color=WHITE, pos=(0, 0), box=(440, 120), key=None, align="MiddleCenter"):
    return node(name, [rt(pos, box)] + txt(text, size, color, align, key=key))


def part(prefab, name, pos=(0, 0), size=None, anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5),
         overrides=None, active=True, children=None):
    n = {"prefab": f"{PARTS}/{prefab}", "name": name}
    if not active:
        n["active"] = False
    ov = []
    fields = {"anchoredPosition": list(pos), "anchorMin": list(anchor),
              "anchorMax": list(anchor_max or anchor), "pivot": list(pivot)}
    if size:
        fields["sizeDelta"] = list(size)
    ov.append({"path": "", "component": "RectTransform", "fields": fields})
    ov.extend(overrides or [])
    n["overrides"] = ov
    if children:
        n["children"] = children
    return n


BUTTON_SIZES = {"small": ("ButtonSmall", (340, 124), 50), "medium": ("ButtonMedium", (410, 140), 56),
                "large": ("Button", (480, 150), 60)}


def button(name, colour, text, pos, key=None, size_name="large", icon=None, ads=False, active=True,
           text_size=None, icon_x=None):
    """A pill button: child 0 the label, child 1 an optional icon left of it."""
    art, size, font = BUTTON_SIZES[size_name]
    ov = [{"path": "", "component": "UiImage", "fields": {"sprite": IMG + art + colour}},
          {"path": "Label", "component": "Text", "fields": {"text": text, "fontSize": text_size or font}}]
    if ads:
        ov.append({"path": "", "component": "ButtonController", "fields": {"buttonType": "ADs"}})
    children = []
    if icon:
        sprite, w, h = icon
        ix = icon_x if icon_x is not None else -size[0] / 2 + 30 + w / 2
        children.append(node("Icon", [rt((ix, 4), (w, h)), img(sprite, raycast=False, preserveAspect=True)]))
        ov.append({"path": "Label", "component": "RectTransform",
                   "fields": {"anchoredPosition": [w / 2 + 6, 4]}})
    n = part("Button", name, pos, size, overrides=ov, active=active, children=children)
    if key:
        n["overrides"].append({"path": "Label", "components": [{"type": "TextMutil", "key": key}]})
    return n


def text_button(name, text, pos, key=None, active=True, color="#8a6a52"):
    """A quiet text-only button ("No, thanks")."""
    comps = [rt(pos, (420, 90)), img(color="#00000000"), {"type": "ButtonController"}]
    lab = node("Label", [stretch()] + txt(text, 46, color, key=key))
    return node(name, comps, [lab], active)


def window(name, w, h, ribbon_color, title, key, pos=(0, 0), children=None):
    size = (w + 2 * MARGIN, h + 2 * MARGIN)
    ov = [{"path": "", "component": "UiImage", "fields": {"sprite": f"{IMG}Window{w}x{h}"}},
          {"path": "Ribbon", "component": "RectTransform", "fields": {"anchoredPosition": [0, h / 2 - 10]}},
          {"path": "Ribbon", "component": "UiImage", "fields": {"color": ribbon_color}},
          {"path": "Ribbon/Title", "component": "Text", "fields": {"text": title}},
          {"path": "Ribbon/Title", "components": [{"type": "TextMutil", "key": key}]}]
    return part("Window", "Window", pos, size, overrides=ov, children=children)


def dim(alpha="a8"):
    return node("Dim", [stretch(), img(color="#0b0820" + alpha)])


def panel_root(name, comps, children, active=False):
    return {"name": name, "active": active,
            "components": [stretch(), {"type": "CanvasGroup"}] + comps,
            "children": children}


# --- parts -------------------------------------------------------------------


def parts():
    out = {}
    out["Window"] = node("Window", [rt(size=(972, 1252)), img("Window900x1180")], [
        node("Ribbon", [rt((0, 580), (720, 160)), img("Ribbon", raycast=False)], [
            node("Title", [rt((0, 18), (480, 100))] + title_text("Title")),
        ]),
    ])
    out["Button"] = node("Button", [rt(size=(480, 150)), img("ButtonGreen"), {"type": "ButtonController"}], [
        node("Label", [rt((0, 4), (440, 120))] + txt("OK", 60)),
    ])
    out["RoundButton"] = node("RoundButton", [rt(size=(120, 120)), img("Close"), {"type": "ButtonController"}])
    out["Sunburst"] = node("Sunburst", [rt(size=(640, 640)), img("Sunburst", color="#ffd84acc", raycast=False),
                                        {"type": "Spinner", "degreesPerSecond": 18, "pulse": 0.04}])
    out["KeySlot"] = node("KeySlot", [rt(size=(100, 100)), img("Key", raycast=False, preserveAspect=True),
                                      {"type": "KeyDisplay", "key": IMG + "Key", "hideKey": IMG + "KeyEmpty"}])
    out["Star"] = node("Star", [rt(size=(140, 140)), img("StarEmpty", preserveAspect=True),
                                {"type": "StarButton", "id": 1}], [
        node("Filled", [stretch(), img("StarFilled", raycast=False, preserveAspect=True)], active=False),
    ])
    # UI particles: a burst of confetti in four colours, sparkles, coins.
    confetti = []
    for k, colour in enumerate(["#ff4d6d", "#ffd23a", "#3a9bff", "#4cd964"]):
        confetti.append(node(f"Confetti{k}", [rt(size=(10, 10))] + particles(
            looping=False, duration=1.0, bursts=[{"time": 0.0, "count": 22}], lifetime=[1.1, 1.6],
            speed=[700, 1300], size=[26, 40], rotation=[0, 360], color=colour, gravity=110,
            shape={"type": "Cone", "angle": 90, "radius": 30}, sprite=IMG + "Confetti",
            sheet={"enabled": True, "tilesX": 4, "tilesY": 1, "cycleCount": 3},
            fade=True, max=40, seed=11 + k)))
    out["Confetti"] = node("Confetti", [rt(size=(10, 10))], confetti)
    out["Sparkles"] = node("Sparkles", [rt(size=(10, 10))] + particles(
        looping=True, duration=1.0, rate=9, lifetime=[0.6, 1.1], speed=[10, 40], size=[34, 70],
        rotation=[0, 90], color={"min": "#ffd23a", "max": "#ffffff"}, gravity=0,
        shape={"type": "Cone", "angle": 90, "radius": 200}, sprite=IMG + "Sparkle",
        shrink=True, max=30, seed=7))
    out["CoinBurst"] = node("CoinBurst", [rt(size=(10, 10))] + particles(
        looping=False, duration=0.6, bursts=[{"time": 0.0, "count": 8}], lifetime=[0.6, 0.9],
        speed=[350, 650], size=[44, 60], rotation=[0, 0], color="#ffffff", gravity=90,
        shape={"type": "Cone", "angle": 90, "radius": 20}, sprite=IMG + "Coin", fade=True,
        max=12, seed=5))
    out["ItemTile"] = item_tile()
    out["ChestTile"] = chest_tile()
    return out


def particles(looping, duration, lifetime, speed, size, rotation, color, gravity, shape, sprite,
              bursts=None, rate=0, sheet=None, fade=False, shrink=False, max=50, seed=1):
    """A particle system drawn in the UI (units: canvas units and seconds, unscaled time)."""
    return [{"type": "ParticleSystem", "duration": duration, "looping": looping, "playOnAwake": True,
             "useUnscaledTime": True, "maxParticles": max, "startLifetime": lifetime,
             "startSpeed": speed, "startSize": size, "startRotation": rotation,
             "startColor": color, "gravityModifier": gravity, "rateOverTime": rate,
             "bursts": bursts or [], "shape": shape, "sprite": sprite, "randomSeed": seed,
             "colorOverLifetime": {"enabled": fade, "from": "#ffffffff", "to": "#ffffff00"},
             "sizeOverLifetime": {"enabled": shrink, "from": 1.0, "to": 0.0},
             "textureSheetAnimation": sheet or {"enabled": False}},
            {"type": "ParticlesRenderer"}]


def item_tile():
    """Children: 0 the lock cover, 1 the unlocked face (child 0 the icon), 2 the highlight."""
    lock = node("Lock", [stretch(), img("TileLocked")], [
        node("Silhouette", [rt((0, 6), (170, 170)), img("Images/outfits/head1", color="#2b3a55b0",
                                                         raycast=False, preserveAspect=True)]),
        node("Padlock", [rt((62, -62), (72, 84)), img("Lock", raycast=False, preserveAspect=True)]),
    ])
    face = node("Face", [stretch(), img("Images/ItemBackground")], [
        node("Icon", [rt((0, 4), (180, 180)), img("Images/outfits/head1", raycast=False, preserveAspect=True)]),
    ], active=False)
    glow = node("Highlight", [rt(size=(270, 270)), img("Highlight", raycast=False)], active=False)
    return node("ItemTile", [rt(size=(230, 230)),
                             {"type": "ItemOutfit", "itemUnlocked": "Face", "itemLocked": "Lock",
                              "hightLightItem": "Highlight"}], [lock, face, glow])


def chest_tile():
    """Children: 0 the chest model (body and lid), 1 the opening effect, then the
    coin reward (child 1 its label) and the item reward (child 0 its image)."""
    model = node("Chest", [rt(size=(220, 220))], [
        node("Body", [rt((0, -34), (210, 134)), img("ChestBody")]),
        node("Lid", [rt((0, 68), (210, 105)), img("ChestLid")]),
    ])
    effect = node("OpenEffect", [rt(size=(10, 10))], [
        node("Glow", [rt(size=(300, 300)), img("Glow", color="#fff1a0e0", raycast=False)]),
        {"prefab": f"{PARTS}/Sparkles", "name": "Sparkles",
         "overrides": [{"path": "", "component": "ParticleSystem",
                        "fields": {"shape": {"type": "Cone", "angle": 90, "radius": 70}, "rateOverTime": 14}}]},
    ], active=False)
    reward = node("Reward", [rt(size=(200, 200))], [
        node("Coin", [rt((0, 30), (110, 110)), img("Coin", raycast=False, preserveAspect=True)]),
        node("Amount", [rt((0, -52), (220, 80))] + txt("100", 58, "#d9730d")),
    ], active=False)
    item = node("Item", [rt(size=(210, 210))], [
        node("Icon", [stretch(), img("Images/IconOutfit/head1", raycast=False, preserveAspect=True)]),
    ], active=False)
    return node("ChestTile", [rt(size=(220, 220)), {"type": "Animator", "controllerName": "Chest"},
                              {"type": "ChestController", "distance": 112, "reward": "Reward",
                               "item": "Item", "coinFX": f"prefab:{PARTS}/CoinBurst"}],
                [model, effect, reward, item], active=False)


# --- panels ------------------------------------------------------------------


def icon_list():
    return [f"Images/outfits/{n}" for n in ITEMS]


def bonus_gift():
    win = window("Window", 900, 1180, "#a35cf0", "Bonus gift", "_bonus_gift", pos=(0, 30), children=[
        part("Sunburst", "Burst", (0, 250)),
        node("GiftIcon", [rt((0, 250), (320, 320)), img("Images/outfits/head1", raycast=False, preserveAspect=True)]),
        {"prefab": f"{PARTS}/Sparkles", "name": "Sparkles", "active": False,
         "overrides": [{"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, 250]}}]},
        label("Hint", "Fill the bar to win this outfit!", 42, DARK_TEXT, (0, 20), (820, 80), key="_fill_to_win"),
        node("ProcessItem", [rt((0, -90), (720, 84)), img("BarBack", raycast=False)], [
            node("Fill", [stretch(), img("BarFill", raycast=False, imageType="Filled",
                                         fillMethod="Horizontal", fillOrigin=0, fillAmount=0.0)]),
            node("Label", [stretch()] + txt("0%", 46)),
        ]),
        button("WatchAds", "Orange", "Claim", (0, -300), key="_claim", icon=(IMG + "IconVideo", 84, 64),
               ads=True, active=False),
        button("Continue", "Green", "Continue", (0, -300), key="_continue", active=False),
        text_button("Skip", "No, thanks", (0, -450), key="_no_thanks", active=False),
    ])
    comp = {"type": "BonusGiftPanel", "processItem": "Window/ProcessItem",
            "continueButton": "Window/Continue", "watchAdsButton": "Window/WatchAds",
            "skipButton": "Window/Skip", "giftIcon": "Window/GiftIcon", "iconHead": icon_list(),
            "fullEffect": "Window/Sparkles"}
    return panel_root("BonusGiftPanel", [comp], [dim(), win])


def surprise_gift():
    box = node("GiftBox", [rt((0, 210), (340, 420)), {"type": "Animator", "controllerName": "GiftBox"},
                           {"type": "GiftBoxController"}], [
        node("Box", [rt((0, -80), (300, 230)), img("GiftBody", raycast=False)], [
            node("Lid", [rt((0, 170), (340, 190)), img("GiftLid", raycast=False)]),
        ]),
    ])
    reward_text = node("TextReward", [rt((40, 230), (560, 160))] + txt("+1000", 120, "#e06a00"), [
        node("Coin", [rt((-290, 0), (130, 130)), img("Coin", raycast=False, preserveAspect=True)]),
    ], active=False)
    frame = node("ItemFrame", [rt((0, 230), (320, 320)), img("Images/ItemBackground", raycast=False)], [
        node("ItemReward", [rt((0, 4), (250, 250)), img("Images/outfits/head1", raycast=False, preserveAspect=True)]),
    ], active=False)
    open_button = button("WatchAds", "Orange", "Open", (0, -270), key="_open", icon=(IMG + "IconVideo", 84, 64),
                         ads=True)
    # The hint goes with the offer.
    open_button["children"].append(
        label("Hint", "Watch a video to open the gift!", 42, DARK_TEXT, (0, 190), (820, 80), key="_open_gift_hint"))
    win = window("Window", 900, 1180, "#ff5a7a", "Surprise gift", "_surprise_gift", pos=(0, 30), children=[
        part("Sunburst", "Burst", (0, 230)),
        box, reward_text, frame,
        {"prefab": f"{PARTS}/Confetti", "name": "OpenEffect", "active": False,
         "overrides": [{"path": "", "component": "RectTransform", "fields": {"anchoredPosition": [0, 230]}}]},
        open_button,
        button("Continue", "Green", "Continue", (0, -270), key="_continue", active=False),
        text_button("Skip", "No, thanks", (0, -420), key="_no_thanks", active=False),
    ])
    comp = {"type": "SurpriseGiftPanel", "giftBox": "Window/GiftBox", "skipButton": "Window/Skip",
            "WatchAds": "Window/WatchAds", "continueButton": "Window/Continue", "iconHead": icon_list(),
            "textReward": "Window/TextReward", "itemReward": "Window/ItemFrame/ItemReward",
            "openEffect": "Window/OpenEffect"}
    return panel_root("SurpriseGiftPanel", [comp], [dim(), win])


def chest_panel():
    keys = node("Keys", [rt((0, 425), (380, 100))],
                [part("KeySlot", f"Key{k + 1}", ((k - 1) * 125, 0)) for k in range(3)])
    chests = node("Chests", [rt((0, -5), (720, 690)),
                             {"type": "GridLayoutGroup", "cellSize": [214, 214], "spacing": [30, 24],
                              "childAlignment": "MiddleCenter", "constraint": "FixedColumnCount",
                              "constraintCount": 3},
                             {"type": "ChestPanelController", "Canvas": "", "keysDisplay": "Window/Keys",
                              "skipButton": "Window/Skip", "getMoreKeysButton": "Window/MoreKeys",
                              "continueButton": "Window/Continue"}],
                  [{"prefab": f"{PARTS}/ChestTile", "name": f"Chest{k + 1}", "active": False} for k in range(9)])
    more_keys = button("MoreKeys", "Orange", "+2", (0, -445), icon=(IMG + "IconVideo", 84, 64), ads=True,
                       active=False, text_size=64)
    # The key on the more-keys button, right of its "+2".
    more_keys["children"].append(node("Key", [rt((150, 4), (80, 80)), img("Key", raycast=False, preserveAspect=True)]))
    win = window("Window", 900, 1300, "#e08a2e", "Chests", "_chest", pos=(0, 10), children=[
        label("Hint", "Tap a chest to open it", 44, DARK_TEXT, (0, 505), (820, 70), key="_tap_a_chest"),
        keys, chests, more_keys,
        button("Continue", "Green", "Continue", (0, -445), key="_continue", active=False),
        text_button("Skip", "No, thanks", (0, -570), key="_no_thanks", active=False),
    ])
    return panel_root("ChestPanel", [], [dim(), win])


def outfit_menu():
    pages = []
    for p in range(3):
        tiles = []
        for k in range(9):
            name = ITEMS[p * 9 + k]
            tiles.append({"prefab": f"{PARTS}/ItemTile", "name": name, "overrides": [
                {"path": "Face/Icon", "component": "UiImage", "fields": {"sprite": f"Images/outfits/{name}"}},
                {"path": "Lock/Silhouette", "component": "UiImage", "fields": {"sprite": f"Images/outfits/{name}"}},
            ]})
        pages.append(node(f"Page{p + 1}", [
            rt(size=(0, 0), anchor=(p, 0), anchor_max=(p + 1, 1)),
            img(color="#00000000"),
            {"type": "GridLayoutGroup", "cellSize": [230, 230], "spacing": [22, 22],
             "childAlignment": "MiddleCenter", "constraint": "FixedColumnCount", "constraintCount": 3},
        ], tiles))
    inset = MARGIN + 16
    container = node("Pages", [rt(size=(2 * inset + 8, 0), anchor=(0, 0), anchor_max=(1, 1)),
                               {"type": "OutfitPanel", "buttonUnlock": "Panel/Sheet/Unlock",
                                "buttonUnlockDisable": "Panel/Sheet/UnlockDisable",
                                "watchAdbutton": "Panel/Sheet/WatchAd", "swipe": "Panel/Sheet/Viewport/Pages"},
                               {"type": "SwipeMenu", "totalPages": 3, "rightButton": "Panel/Sheet/Right",
                                "leftButton": "Panel/Sheet/Left"}], pages)
    viewport = node("Viewport", [rt((0, 60), (-2 * inset - 8, 780), anchor=(0, 0.5), anchor_max=(1, 0.5)),
                                 {"type": "RectMask2D"}], [container])
    coins = node("Coins", [rt((70, -150), (300, 84), anchor=(0, 1), pivot=(0, 0.5)),
                           img("BarBack", color="#ffffffff", raycast=False)], [
        node("Coin", [rt((-108, 2), (76, 76)), img("Coin", raycast=False, preserveAspect=True)]),
        node("Label", [rt((30, 2), (190, 70))] + txt("0", 48, WHITE, "MiddleLeft")),
    ])
    dots = node("Dots", [rt((0, -352), (200, 40)), {"type": "PageDots"}],
                [node(f"Dot{k + 1}", [rt(((k - 1) * 56, 0), (32, 32)), img("Dot", raycast=False)]) for k in range(3)])
    unlock = button("Unlock", "Green", "1000", (-212, -535), size_name="medium", icon=(IMG + "Coin", 76, 76))
    unlock["children"].append(label("Hint", "Unlock a random outfit", 36, DARK_TEXT, (0, 100), (420, 60),
                                    key="_random_unlock"))
    greyed = button("UnlockDisable", "Grey", "1000", (-212, -535), size_name="medium",
                    icon=(IMG + "Coin", 76, 76), active=False)
    watch = button("WatchAd", "Orange", "+200", (212, -535), size_name="medium",
                   icon=(IMG + "IconVideo", 84, 64), ads=True)
    watch["children"].append(label("Hint", "Free coins", 36, DARK_TEXT, (0, 100), (420, 60), key="_free_coins"))
    sheet_children = [
        viewport,
        coins,
        dots,
        part("RoundButton", "Close", (-70, -80), anchor=(1, 1)),
        part("RoundButton", "Left", (70, 60), (110, 110), anchor=(0, 0.5),
             overrides=[{"path": "", "component": "UiImage", "fields": {"sprite": IMG + "ArrowLeft"}}]),
        part("RoundButton", "Right", (-70, 60), (110, 110), anchor=(1, 0.5),
             overrides=[{"path": "", "component": "UiImage", "fields": {"sprite": IMG + "ArrowRight"}}]),
        unlock, greyed, watch,
    ]
    # The greyed twin lies over the unlock button and takes the press while the player
    # cannot pay (a press does nothing). Each hint goes with its button.
    sheet_size = (960 + 2 * MARGIN, 1300 + 2 * MARGIN)
    # Its foot stays clear of a banner ad at the bottom of the screen.
    sheet = node("Sheet", [rt((0, 190), (-16, sheet_size[1]), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0)),
                           img("Window960x1300")], [
        node("Ribbon", [rt((0, -30), (720, 160), anchor=(0.5, 1)), img("Ribbon", color="#3d8bff", raycast=False)], [
            node("Title", [rt((0, 18), (480, 100))] + title_text("Outfits", key="_outfits")),
        ]),
    ] + sheet_children)
    panel = node("Panel", [stretch()], [sheet])
    root = {"name": "OutfitMenu", "active": False,
            "components": [stretch(), {"type": "CanvasGroup"}],
            "children": [node("Dim", [stretch(), img(color="#0b082040")]), panel]}
    return root


def settings_panel():
    def row(name, icon, text, key, y):
        return node(name, [rt((0, y), (700, 150))], [
            node("Icon", [rt((-290, 0), (100, 100)), img(icon, raycast=False, preserveAspect=True)]),
            node("Name", [rt((-95, 0), (260, 100))] + txt(text, 48, DARK_TEXT, "MiddleLeft", key=key)),
            node("Toggle", [rt((200, 0), (280, 112)), img("ToggleOn"), {"type": "ButtonController"}], [
                node("Shine", [rt((0, 20), (200, 20))]),
                node("Label", [rt((0, 4), (240, 100))] + txt("开", 56)),
            ]),
        ])
    rate = part("Button", "RateButton", (0, -230), (480, 150), overrides=[
        {"path": "", "component": "UiImage", "fields": {"sprite": IMG + "ButtonGold"}},
        {"path": "Label", "component": "Text", "fields": {"text": "Rate us"}},
        {"path": "Label", "components": [{"type": "TextMutil", "key": "_rate"}]},
        {"path": "Label", "component": "RectTransform", "fields": {"anchoredPosition": [40, 4]}},
    ])
    # Child 0 the star icon, child 1 the label: put the icon first.
    rate["children"] = [node("Icon", [rt((-150, 4), (90, 90)), img("IconRate", raycast=False, preserveAspect=True)])]
    win = window("Window", 800, 960, "#5b7cfa", "Settings", "_settings", children=[
        row("SoundRow", "IconSound", "Sound", "_sound", 230),
        row("VibrationRow", "IconVibration", "Vibration", "_vibration", 50),
        rate,
        part("RoundButton", "Close", (-90, -90), anchor=(1, 1)),
    ])
    win["overrides"].append({"path": "", "components": [{
        "type": "SettingsController", "onSprite": IMG + "ToggleOn", "offSprite": IMG + "ToggleOff",
        "audioButton": "Window/SoundRow/Toggle", "vibrationButton": "Window/VibrationRow/Toggle",
        "rattingButton": "Window/RateButton"}]})
    return panel_root("SettingsPanel", [], [dim(), win])


def rating_panel():
    stars = node("Stars", [rt((0, 60), (800, 160))], [
        part("Star", f"Star{k + 1}", ((k - 2) * 150, 0),
             overrides=[{"path": "", "component": "StarButton", "fields": {"id": k + 1}}])
        for k in range(5)])
    win = window("Window", 860, 900, "#ffa41f", "Enjoying the game?", "_rate_title", children=[
        label("Body", "Tell us how we are doing!", 46, DARK_TEXT, (0, 250), (780, 90), key="_rate_body"),
        stars,
        button("Submit", "Green", "Rate", (0, -220), key="_rate"),
        part("RoundButton", "Close", (-90, -90), anchor=(1, 1)),
    ])
    comp = {"type": "RattingPanel", "stars": [f"Window/Stars/Star{k + 1}" for k in range(5)],
            "submitBtn": "Window/Submit"}
    return panel_root("RatingPanel", [comp], [dim(), win])


# --- the viewer scene ----------------------------------------------------------


def viewer_scene():
    panels = ["BonusGiftPanel", "SurpriseGiftPanel", "ChestPanel", "OutfitMenu", "SettingsPanel", "RatingPanel"]
    tabs = ["Bonus", "Gift", "Chest", "Outfit", "Setup", "Rate"]
    tab_nodes = []
    for k, t in enumerate(tabs):
        tab_nodes.append(node(f"Tab{k}", [rt(((k - 2.5) * 156, 0), (148, 72)), img("ButtonSmallBlue"),
                                         {"type": "ButtonController"}], [
            node("Label", [rt((0, 3), (140, 60))] + txt(t, 32)),
        ]))
    reopen = ["Canvas/BonusGiftPanel/Window/Continue", "Canvas/BonusGiftPanel/Window/Skip",
              "Canvas/SurpriseGiftPanel/Window/Continue", "Canvas/SurpriseGiftPanel/Window/Skip",
              "Canvas/ChestPanel/Window/Continue", "Canvas/ChestPanel/Window/Skip",
              "Canvas/OutfitMenu/Panel/Sheet/Close", "Canvas/SettingsPanel/Window/Close",
              "Canvas/RatingPanel/Window/Close"]
    canvas_children = [
        node("Backdrop", [stretch(), img(color="#6fb6ee")], [
            node("Ground", [rt((0, 0), (0, 700), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0)),
                            img(color="#78c04e")]),
            node("Track", [rt((0, 0), (420, 700), anchor=(0.5, 0), pivot=(0.5, 0)), img(color="#e6c88f")]),
        ]),
    ] + [{"prefab": f"prefabs/ui/panels/{p}", "name": p} for p in panels] + [
        node("Tabs", [rt((0, -70), (1040, 90), anchor=(0.5, 1))], tab_nodes),
    ]
    return {"objects": [
        {"name": "Services", "components": [
            {"type": "MainThreadDispatcher"}, {"type": "CloudHelper"}, {"type": "AnalyticCommonParam"},
            {"type": "GameHelper"}]},
        {"name": "Ads", "components": [{"type": "AdsHelper", "ads3": "Ads/Mediation"}],
         "children": [{"name": "Mediation", "components": [{"type": "AdsMediation", "advhelper": "Ads", "adsType": 3}]}]},
        {"name": "AudioManager", "components": [{"type": "AudioManager",
                                                 "soundsFX": ["OpenChest", "Star Collect", "SkinSelect", "UnlockSkin"],
                                                 "musics": ["FillProgress"]}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"},
                                          {"type": "Canvas", "referenceResolution": [1080, 1920]}],
         "children": canvas_children},
        {"name": "Viewer", "components": [{"type": "PanelViewer",
                                           "panels": [f"Canvas/{p}" for p in panels],
                                           "tabs": [f"Canvas/Tabs/Tab{k}" for k in range(len(tabs))],
                                           "reopenButtons": reopen,
                                           "coinLabels": ["Canvas/OutfitMenu/Panel/Sheet/Coins/Label"]}]},
    ]}


def write(assets, rel, doc):
    path = os.path.join(assets, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    for name, doc in parts().items():
        write(assets, f"{PARTS}/{name}.json", doc)
    write(assets, "prefabs/ui/panels/BonusGiftPanel.json", bonus_gift())
    write(assets, "prefabs/ui/panels/SurpriseGiftPanel.json", surprise_gift())
    write(assets, "prefabs/ui/panels/ChestPanel.json", chest_panel())
    write(assets, "prefabs/ui/panels/OutfitMenu.json", outfit_menu())
    write(assets, "prefabs/ui/panels/SettingsPanel.json", settings_panel())
    write(assets, "prefabs/ui/panels/RatingPanel.json", rating_panel())
    write(assets, "scenes/panels.json", viewer_scene())


if __name__ == "__main__":
    main()
