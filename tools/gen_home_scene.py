#!/usr/bin/env python3
"""Writes content/scenes/home.json: the home scene's panels.

The level select (100 level buttons on five pages) and the background store
(twelve items) are long and regular, so they are laid out here rather than by
hand. Run from anywhere; the output goes next to the other scene files, or
to the file given with --out (the build's check compares the two).

Layout is in logical pixels: every panel is a canvas root scaled 1/192, so a
child at (x, y) sits x px right of and y px above the screen centre of the
1080x1920 frame. The bottom 160 px stay clear for the banner ad.
"""
import argparse
import json
import os

CANVAS_SCALE = 1 / 192
SCREEN = [1080, 1920]

INK = "#2A1B4D"
WHITE = "#FFFFFF"
GOLD = "#FFC928"

LEVEL_COUNT = 100
LEVELS_PER_PAGE = 20
LEVEL_COLUMNS = 4
BACKGROUND_COUNT = 12
# Price of each background in coins; background 0 is owned from the start.
# Each costs about 1.5 times the one before: an average player pays the
# first after about 3 minutes of play and the dearest alone after about 3
# hours (tools/balance, docs/balance.md).
BACKGROUND_PRICES = [0, 150, 250, 350, 500, 750, 1100, 1600, 2400, 3600, 5400, 8000]
PRIVACY_POLICY_URL = "https://swingmeter.example/privacy"

HOME_MANAGER = "HomeManager"


# --- building blocks ------------------------------------------------------------

def obj(name, position=None, size=None, components=None, children=None, active=True, scale=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = [position[0], position[1], 0]
    if scale is not None:
        o["scale"] = scale
    if size is not None:
        o["size"] = list(size)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(picture, color=None):
    c = {"type": "Image", "picture": picture}
    if color:
        c["color"] = color
    return c


def text(value, size, color=WHITE, outline=INK, outline_width=None, align="center"):
    c = {"type": "Text", "text": value, "size": size, "color": color}
    if outline:
        c["outline"] = outline
        c["outlineWidth"] = outline_width if outline_width is not None else max(3, round(size / 11))
    if align != "center":
        c["align"] = align
    return c


def button(target, handler):
    return {"type": "Button", "onClick": {"target": target, "handler": handler}}


def label(name, value, size, position=(0, 0), box=None, **style):
    box = box or (max(60, len(value) * size * 0.7), size * 1.4)
    return obj(name, position, box, [text(value, size, **style)])


def home_button(name, picture, size, position, handler, caption=None, caption_size=42):
    """A pressable picture bound to a HomeManager handler, with an optional text on it."""
    children = [label("Label", caption, caption_size, (0, 4))] if caption else None
    return obj(name, position, size, [image(picture), button(HOME_MANAGER, handler)], children)


def coin_counter(text_name, position, width=320, text_size=60):
    """The coin balance pill: coin (overhanging the left end), then the rounded balance."""
    return obj("CoinCounter", position, (width, 104), [image("ui/coin_counter_bg")], [
        obj("CoinIcon", (-(width / 2 - 20), 2), (112, 112), [image("ui/coin")]),
        label(text_name, "0", text_size, (24, 4), (width - 100, 90)),
    ])


# As on the game screen. The ribbon's stars stand 0.39 of its width less 0.3
# of its height from its centre, so a wide, low ribbon leaves the text most room.
BANNER_HEIGHT = 110


def level_banner(text_name, position, width, text_size):
    """The "LEVEL N" ribbon, wide enough that "LEVEL 100" clears the stars at text_size."""
    return obj("LevelBanner", position, (width, BANNER_HEIGHT), [image("ui/level_banner")], [
        label(text_name, "LEVEL 1", text_size, (0, 10), (width * 0.7, 80)),
    ])


def full_screen(name, picture):
    """A screen-filling backdrop; it catches presses, so a panel shields whatever lies beneath it."""
    backdrop = image(picture)
    backdrop["raycastTarget"] = True
    return obj(name, (0, 0), SCREEN, [backdrop])


def canvas(name, children, active=True, components=None):
    return obj(name, (0, 0), SCREEN, components, children, active=active, scale=CANVAS_SCALE)


def panel_title(value, y):
    return label("Title", value, 78, (0, y), (600, 110))


def ribbon_centre(panel_size):
    """Where the ribbon of a "ui/panel" of this size sits, from the panel's centre."""
    w, h = panel_size
    ribbon = min(h * 0.15, w * 0.2)
    return h / 2 - ribbon / 2


# --- home panel -------------------------------------------------------------------

def home_canvas():
    return canvas("HomeCanvas", [
        full_screen("BackGroundHome", "bg/Theme-0"),
        home_button("SettingBtn", "ui/icon_settings", (150, 150), (-438, 832), "OnSetting"),
        level_banner("LevelText", (-105, 832), 500, 52),
        coin_counter("CoinText", (352, 832), 300, 56),
        obj("Logo", (0, 470), (900, 460), [image("ui/logo")]),
        home_button("PlayBtn", "ui/button_green", (620, 210), (0, -60), "OnPlay", "PLAY", 104),
        home_button("LevelBtn", "ui/icon_levels", (200, 200), (-310, -330), "OnLevel"),
        label("LevelCaption", "LEVELS", 44, (-310, -460)),
        home_button("StoreBtn", "ui/icon_store", (200, 200), (0, -330), "OnStore"),
        label("StoreCaption", "STORE", 44, (0, -460)),
        home_button("SatisfiedCharacterBtn", "ui/icon_smile", (200, 200), (310, -330), "OnSatisfiedCharacter"),
        label("SatisfiedCharacterCaption", "FANS", 44, (310, -460)),
        home_button("LeaderBoardBtn", "ui/icon_leaderboard", (140, 140), (-200, -640), "OnLeaderBoard"),
        label("LeaderBoardCaption", "RANKS", 34, (-200, -740)),
        home_button("AchievementBtn", "ui/icon_achievement", (140, 140), (0, -640), "OnAchivement"),
        label("AchievementCaption", "AWARDS", 34, (0, -740)),
        home_button("PrivacyPolicyBtn", "ui/icon_privacy", (140, 140), (200, -640), "OnPrivacyPolicy"),
        label("PrivacyPolicyCaption", "PRIVACY", 34, (200, -740)),
    ])


# --- settings panel -------------------------------------------------------------------

SETTING_PANEL = (920, 1240)
SWITCHES = [
    # row name, icon, caption, switch object, handler
    ("SoundRow", "ui/icon_sound", "SOUND", "SoundBtn", "Onsound"),
    ("MusicRow", "ui/icon_music", "MUSIC", "MusicBtn", "Onmusic"),
    ("VibrationRow", "ui/icon_vibration", "VIBRATION", "VibrationBtn", "Onvibration"),
]


def setting_canvas():
    rows = []
    for i, (row, icon, caption, switch, handler) in enumerate(SWITCHES):
        rows.append(obj(row, (0, 160 - 185 * i), (720, 160), [image("ui/panel_row")], [
            obj("Icon", (-270, 0), (114, 114), [image(icon)]),
            # A left-aligned label starts at the left edge of its box.
            label("Caption", caption, 54, (-195 + 180, 2), (360, 80), color=INK, outline=None, align="left"),
            home_button(switch, "ui/switch_on", (200, 100), (230, 0), handler),
        ]))
    title_y = ribbon_centre(SETTING_PANEL) + 10
    return canvas("SettingCanvas", active=False, children=[
        full_screen("BackGroundSetting", "bg/Theme-0"),
        full_screen("Dim", "ui/dim"),
        obj("Panel", (0, 40), SETTING_PANEL, [image("ui/panel")], [
            panel_title("SETTINGS", title_y),
            home_button("CloseBtn", "ui/icon_close", (124, 124), (400, title_y + 20), "OffSetting"),
            # Both keep clear of the card's blue frame (its inside reaches 380
            # from the middle), the ribbon's tails and the coin's overhang included.
            level_banner("LevelText", (-158, 352), 400, 40),
            coin_counter("CoinText", (222, 350), 250, 48),
            *rows,
            home_button("OkBtn", "ui/button_green", (380, 140), (0, -430), "OffSetting", "OK", 70),
        ]),
    ])


# --- level select ---------------------------------------------------------------------

LEVEL_PANEL = (1040, 1560)
LEVEL_PAGES = "LevelCanvas/Panel/Pages"
TILE = 176
TILE_STEP = 210


def level_button(level, page_path, position):
    path = f"{page_path}/{level}"
    return obj(str(level), position, (TILE, TILE), [{"type": "LevelBtnScript"}], [
        # A press on a locked tile (its number hidden) only shakes it with a click: the level
        # cannot be chosen, and the player sees why nothing else happens.
        obj("Tile", (0, 0), (TILE, TILE), [image("ui/level_locked"), button(path, "OnLockedLevel")]),
        # The press is on the number, so a locked level (number hidden) cannot be chosen.
        # Three digits in a smaller size, so "100" keeps clear of the tile's outline.
        obj("Number", (0, 4), (TILE, TILE), [text(str(level), 76 if level < 100 else 62),
                                             button(path, "OnSelectedLevel")],
            active=False),
    ])


def level_page(index):
    first = index * LEVELS_PER_PAGE + 1
    name = f"Page{index + 1}"
    rows = LEVELS_PER_PAGE // LEVEL_COLUMNS
    buttons = []
    for k in range(LEVELS_PER_PAGE):
        col, row = k % LEVEL_COLUMNS, k // LEVEL_COLUMNS
        x = (col - (LEVEL_COLUMNS - 1) / 2) * TILE_STEP
        y = ((rows - 1) / 2 - row) * TILE_STEP
        buttons.append(level_button(first + k, f"{LEVEL_PAGES}/{name}", (x, y)))
    return obj(name, (0, 0), (LEVEL_COLUMNS * TILE_STEP, rows * TILE_STEP), None, buttons, active=index == 0)


def all_level_paths():
    paths = []
    for level in range(1, LEVEL_COUNT + 1):
        page = (level - 1) // LEVELS_PER_PAGE + 1
        paths.append(f"{LEVEL_PAGES}/Page{page}/{level}")
    return paths


def level_canvas():
    page_count = LEVEL_COUNT // LEVELS_PER_PAGE
    title_y = ribbon_centre(LEVEL_PANEL) + 10
    lists = [
        {"type": "LevelManager", "Alllevel": all_level_paths(), "Lock": "ui/level_locked",
         "UnSelected": "ui/level_unselected", "Selected": "ui/level_selected"},
        {"type": "LevelPages", "Pages": [f"{LEVEL_PAGES}/Page{i + 1}" for i in range(page_count)],
         "LevelsPerPage": LEVELS_PER_PAGE, "PageText": "LevelCanvas/Panel/PageText",
         "PreviousButton": "LevelCanvas/Panel/PreviousBtn", "NextButton": "LevelCanvas/Panel/NextBtn"},
    ]
    pager = lambda name, caption, x, handler: obj(  # noqa: E731
        name, (x, -615), (170, 120),
        [image("ui/button_blue"), button("LevelCanvas", handler)],
        [label("Label", caption, 70, (0, 6))])
    return canvas("LevelCanvas", active=False, components=lists, children=[
        full_screen("Background", "bg/Theme-0"),
        full_screen("Dim", "ui/dim"),
        obj("Panel", (0, 40), LEVEL_PANEL, [image("ui/panel")], [
            panel_title("LEVELS", title_y),
            home_button("CloseBtn", "ui/icon_close", (130, 130), (440, title_y + 20), "OffLevel"),
            obj("Pages", (0, 20), (LEVEL_COLUMNS * TILE_STEP, 5 * TILE_STEP), None,
                [level_page(i) for i in range(page_count)]),
            pager("PreviousBtn", "<", -300, "PreviousPage"),
            label("PageText", f"1 / {page_count}", 60, (0, -611), (240, 90), color=INK, outline=None),
            pager("NextBtn", ">", 300, "NextPage"),
        ]),
    ])


# --- background store -------------------------------------------------------------------

STORE_PANEL = (1040, 1600)
STORE_GRID = "StoreCanvas/SafeArea/Panel/Grid"
CARD = (200, 404)
CARD_STEP = (208, 416)
STORE_COLUMNS = 4


def store_item(number, price):
    """A background item in its for-sale look; children in the store's fixed order.

    Its StoreBtnScript carries the handlers; each control calls it on the item itself."""
    path = item_path(number)
    control = lambda handler: button(path, handler)  # noqa: E731
    tag_text = lambda name, value: label(name, value, 38, (22, 3), (130, 52))  # noqa: E731
    # The thumbnail fills the window of the card frame (centre 10% up, 86% x 62%).
    window_y = CARD[1] * 0.1
    return obj(f"Theme-{number}", (0, window_y), (CARD[0] * 0.83, CARD[1] * 0.6),
               [image(f"bg/Theme-{number}"), {"type": "StoreBtnScript", "price": price}], [
        obj("BuyBtn", (0, -150), (182, 52), [image("ui/store_for_sale"), control("OnSelectBackground")],
            [tag_text("Price", str(price))]),
        obj("SelectedMark", (0, -window_y), (CARD[0] + 14, CARD[1] + 14), [image("ui/store_selected")],
            active=False),
        obj("SelectedCheck", (0, -180), (84, 84), [image("ui/store_owned_check")], active=False),
        obj("UseBtn", (0, -180), (180, 70), [image("ui/button_blue"), control("OnClickSelected")],
            [label("Label", "USE", 40, (0, 4))], active=False),
        obj("WatchAdBtn", (0, -205), (182, 52), [image("ui/store_watch_ad"), control("OnSelectBackgroundWatchAd")],
            [tag_text("Label", "FREE")]),
    ])


def item_path(number):
    return f"{STORE_GRID}/Card{number}/Theme-{number}"


def item_paths():
    return [item_path(n) for n in range(BACKGROUND_COUNT)]


def store_canvas():
    cards = []
    rows = BACKGROUND_COUNT // STORE_COLUMNS
    for n in range(BACKGROUND_COUNT):
        col, row = n % STORE_COLUMNS, n // STORE_COLUMNS
        x = (col - (STORE_COLUMNS - 1) / 2) * CARD_STEP[0]
        y = ((rows - 1) / 2 - row) * CARD_STEP[1]
        cards.append(obj(f"Card{n}", (x, y), CARD, [image("ui/store_item_frame")],
                         [store_item(n, BACKGROUND_PRICES[n])]))
    title_y = ribbon_centre(STORE_PANEL) + 10
    return canvas("StoreCanvas", active=False, children=[
        full_screen("Background", "bg/Theme-0"),
        full_screen("Dim", "ui/dim"),
        # The store's notices are put here.
        obj("SafeArea", (0, 0), SCREEN, None, [
            coin_counter("CoinText", (-330, 872)),
            obj("Panel", (0, -20), STORE_PANEL, [image("ui/panel")], [
                panel_title("STORE", title_y),
                home_button("CloseBtn", "ui/icon_close", (130, 130), (440, title_y + 20), "OffStore"),
                # Midway between the ribbon and the bottom of the card, with room on both.
                obj("Grid", (0, -64), (STORE_COLUMNS * CARD_STEP[0], rows * CARD_STEP[1]), None, cards),
            ]),
        ]),
    ])


# --- satisfied-character screen -----------------------------------------------------------

FANS_PANEL = (940, 1000)
# A face is a fan still waiting for its level: hopeful at first, then impatient,
# then sad. Once the level is passed the fan is won over and a gold star takes
# the face's place.
FANS = [("Face1", "face/hopeful", "LEVEL 10"), ("Face2", "face/neutral", "LEVEL 20"),
        ("Face3", "face/sad", "LEVEL 30")]


def satisfied_character_canvas():
    slots = []
    for i, (face, picture, caption) in enumerate(FANS):
        slots.append(obj(f"Slot{i + 1}", ((i - 1) * 265, 40), (240, 240), None, [
            obj("Star", (0, 0), (180, 180), [image("ui/star")]),
            obj(face, (0, 0), (220, 220), [image(picture)]),
            label("Caption", caption, 42, (0, -160), (240, 64), color=INK, outline=None),
        ]))
    title_y = ribbon_centre(FANS_PANEL) + 10
    return canvas("SatisfiedCharacterCanvas", active=False, children=[
        full_screen("Background", "bg/Theme-0"),
        full_screen("Dim", "ui/dim"),
        coin_counter("CoinText", (-330, 872)),
        obj("Panel", (0, 40), FANS_PANEL, [image("ui/panel")], [
            panel_title("FANS", title_y),
            home_button("CloseBtn", "ui/icon_close", (124, 124), (410, title_y + 20), "OffSatisfiedCharacter"),
            label("Hint", "Win levels 10, 20 and 30", 46, (0, 300), (820, 64), color=INK, outline=None),
            label("Hint2", "to satisfy every fan!", 46, (0, 240), (820, 64), color=INK, outline=None),
            *slots,
            home_button("OkBtn", "ui/button_green", (380, 140), (0, -320), "OffSatisfiedCharacter", "OK", 70),
        ]),
    ])


# --- the screen's behaviour ---------------------------------------------------------------

def home_manager():
    setting_rows = "SettingCanvas/Panel"
    fans = "SatisfiedCharacterCanvas/Panel"
    return obj(HOME_MANAGER, components=[{
        "type": "HomeManager",
        "soundbutton": f"{setting_rows}/SoundRow/SoundBtn",
        "on": "ui/switch_on", "off": "ui/switch_off",
        "musicbutton": f"{setting_rows}/MusicRow/MusicBtn",
        "onbutton": "ui/switch_on", "offbutton": "ui/switch_off",
        "VibrationBtn": f"{setting_rows}/VibrationRow/VibrationBtn",
        "onvibration": "ui/switch_on", "offvibration": "ui/switch_off",
        "leveltextHome": "HomeCanvas/LevelBanner/LevelText",
        "CointextSetting": "SettingCanvas/Panel/CoinCounter/CoinText",
        "CoinScoreHomeText": "HomeCanvas/CoinCounter/CoinText",
        "LevelTextSetting": "SettingCanvas/Panel/LevelBanner/LevelText",
        "CoinScoreStoreText": "StoreCanvas/SafeArea/CoinCounter/CoinText",
        "CoinScoreSatisfiedCharacterText": "SatisfiedCharacterCanvas/CoinCounter/CoinText",
        "HomeCanvas": "HomeCanvas",
        "SettingCanvas": "SettingCanvas",
        "LevelCanvas": "LevelCanvas",
        "StoreCanvas": "StoreCanvas",
        "SatisfiedCharacterCanvas": "SatisfiedCharacterCanvas",
        "BgObj": item_paths(),
        "Face1": f"{fans}/Slot1/Face1",
        "Face2": f"{fans}/Slot2/Face2",
        "Face3": f"{fans}/Slot3/Face3",
        "PrivacyPolicyUrl": PRIVACY_POLICY_URL,
    }])


def store_manager():
    """The store's pictures, by background number, and the backdrops that show the chosen one."""
    return obj("StoreManager", components=[{
        "type": "StoreManager",
        "Background": [f"bg/Theme-{n}" for n in range(BACKGROUND_COUNT)],
        "BackGroundHome": "HomeCanvas/BackGroundHome",
        "BackGroundSetting": "SettingCanvas/BackGroundSetting",
        # The other panels lie over the same backdrop, so they wear the choice too.
        "BackGroundPanels": [f"{panel}/Background" for panel in
                             ("LevelCanvas", "StoreCanvas", "SatisfiedCharacterCanvas")],
    }])


def scene():
    return {
        "scene": "home",
        "index": 0,
        "objects": [
            home_manager(),
            # The store writes its default background when it is created, so
            # the home screen's item-look pass sees it whatever this order.
            store_manager(),
            home_canvas(),
            setting_canvas(),
            level_canvas(),
            store_canvas(),
            satisfied_character_canvas(),
        ],
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Writes the home scene.")
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "scenes", "home.json"),
                        help="where to write it (default: content/scenes/home.json)")
    out = parser.parse_args().out
    with open(out, "w", encoding="utf-8") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print(f"wrote {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
