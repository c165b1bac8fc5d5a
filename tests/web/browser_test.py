#!/usr/bin/python3
"""The web build in headless Chromium on an emulated phone, driven by real touch events.

A new player's road: main menu, EASY, board 1, a digit in a cell; a reload keeps it (the
tile says "In progress" and the cell still holds the digit); the board solved by touch earns
its star; and with the server gone the game still starts from the service worker's cache,
with its saves. The settings tell whether the browser keeps the progress, as
navigator.storage.persisted() answers, and the game asks to keep it once there is progress.

The browser's storage when it does not simply work, each on a browser of its own:
- full: an origin whose quota is reached; the digits played meanwhile are told lost, and are
  copied once there is room again, without another move, and a reload keeps them;
- blocked: site data refused for every site; the player is told the progress is not kept;
- private (--incognito): its storage starts empty, as a first visit's does: the player is told
  where the progress is kept and that a private window's ends with it; the game plays as usual;
- two tabs: the second covered until its "Play here" takes the saves over from the first, and
  back; the digits of both are kept;
- German: a browser that accepts German first; the game speaks it, and the page's lang, title
  and manifest link (to manifest_de.webmanifest, which names the app in German) follow it;
- killed: the browser ended with SIGKILL one animation frame after a digit's key and after the
  board's solving digit, and started again on its profile; the move must be there.

Japanese, whose faces the first load goes without, each on a browser of its own:
- japanese: 日本語 chosen in the settings fetches its two faces then, and no other; the menu
  speaks and draws Japanese; offline, a reload starts in Japanese with the faces the service
  worker kept; a new build that changed one face keeps the other and fetches that one again;
- japanese offline: chosen with no network before its faces were ever fetched, the game stays
  in its language and says so; back online, a page the worker does not control fetches them
  past it and hands them to it.

new build: a second build served on the same address. One whose pexilo.js is still the first's
is never installed; the complete one takes over at a load, drops the first's cache (no other
app's), and the next load runs it with the saves.

sharp: the match screen in browsers of device scale factors 2, 2.625 and 2.75, as a phone's
browser lays the page out: the canvas's drawing buffer has the device pixels of its box, before
and after a resize, touches land, and the board's edges are as sharp as at 2.

tests/web/browser_test.py [--build build/web] [--out build/web-test] [--only SCENARIO ...]
Exits 0 when every check holds; otherwise 1 with what failed, and a screenshot, the UI tree
and the page's console under OUT/failure-*.
"""
import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import web_page  # noqa: E402
from web_page import PageError, find, text_of  # noqa: E402

BOARD = 1
LANG_DIR = os.path.join(web_page.ROOT, "assets", "lang")
TOAST = "Canvas/Toast/ToastPanel/ToastText"
STORAGE_LINE = "Canvas/Panels/PanelSettings/TextSettingsStorage"


def lang(element, code="EN"):
    """The text of a translation element in a language (its lang file's line as written)."""
    path = os.path.join(LANG_DIR, f"lang_{code}.txt")
    if not os.path.isfile(path):
        raise PageError(f"{path} is missing")
    with open(path, encoding="utf-8-sig") as f:
        for line in f:
            name, _, text = line.rstrip("\n").partition(";;;")
            if name == element:
                return text
    raise PageError(f"{element} is not in {path}")


def check(condition, message):
    if not condition:
        raise PageError(message)


def digit_path(cell):
    return f"{cell}/PlaySquare/Digit"


def check_page_fills_viewport(game, tree):
    """Taps land where the game draws only if the canvas fills the viewport at one scale."""
    view = game.js("var r = Module.canvas.getBoundingClientRect();"
                   "return [r.left, r.top, r.width, r.height, innerWidth, innerHeight];")
    left, top, width, height, inner_w, inner_h = view
    check(abs(left) < 1 and abs(top) < 1 and abs(width - inner_w) < 1 and
          abs(height - inner_h) < 1, f"the canvas covers {width}x{height} at ({left}, {top}), "
          f"the viewport is {inner_w}x{inner_h}")
    canvas_w, canvas_h = tree["canvas"]
    sx, sy = inner_w / canvas_w, inner_h / canvas_h
    check(abs(sx - sy) / sx < 0.01,
          f"canvas {canvas_w}x{canvas_h} units on {inner_w}x{inner_h} px: "
          f"scales {sx:.4f} and {sy:.4f}")


def write_digit(game, tree, cell, digit):
    """TREE: the match screen's tree, for where the cell and the key are (they stay put)."""
    game.tap(cell, tree)
    game.tap(f"Key{digit}", tree)
    game.wait_text(digit_path(cell), digit, timeout=5)


def tile(part):
    return f"BoardElem_{BOARD}/Tile/{part}"


def open_board(game):
    game.tap("ButtonEasy")
    tree = game.wait_board_selection()
    return tree


def check_in_progress(game, tree, cells_with_digits, how):
    """Board selection after a reload: the tile says "In progress"; the board keeps its digits."""
    check(find(tree, tile("Unsolved"))["activeInHierarchy"],
          f"after {how} board {BOARD}'s tile does not say 'In progress' "
          f"(stored ongoing matches: {stored_file(game, 'save_ongoing.txt')!r})")
    check(not find(tree, tile("SolvedStar"))["activeInHierarchy"],
          f"board {BOARD} shows a star before it is solved")
    game.tap(f"BoardElem_{BOARD}", tree)
    tree = game.wait_match()
    for cell, digit in cells_with_digits:
        tree = game.wait_text(digit_path(cell), digit, timeout=5)
    return tree


def run(game, server, log, soft_fail):
    solution = web_page.easy_solution(BOARD)
    cells = web_page.cells(solution)

    tree = game.open(server.url)
    check_page_fills_viewport(game, tree)
    log("main menu")
    # The theme follows the browser's colour scheme, and its changes while the game runs.
    for scheme in ("dark", "light"):
        game.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": scheme}]})
        tree = game.wait(f"drawn in the {scheme} theme",
                         lambda t, s=scheme: t.get("theme") == s, timeout=5)
    log("the theme followed the browser's colour scheme to dark and back")
    count_persist_asks(game)
    answer = check_storage_line(game, "Canvas/UsefulArea/ButtonSettings")
    log(f"the settings say what navigator.storage.persisted() answers ({answer})")
    # A storage kept already needs no ask; one that may be cleared, one ask a visit.
    asks = 0 if answer == "kept" else 1
    tree = game.dump()
    game.tap("ButtonEasy", tree)
    game.wait_board_selection()
    game.tap(f"BoardElem_{BOARD}")
    tree = game.wait_match()
    check(persist_asks(game) == 0, "the game asked to keep its storage before any progress")
    write_digit(game, tree, *cells[0])
    log(f"wrote {cells[0][1]} in {cells[0][0]}")
    game.wait("the game's ask to keep its storage", lambda _: persist_asks(game) == asks)
    answer = check_storage_line(game, "ButtonSettings")
    log(f"the first digit asked the browser to keep the storage; the settings say {answer}")

    # A player reloading the page in the middle of a match: the page's hide event is the
    # game's last chance to save. A loss is reported, and the road goes on from a fresh match.
    game.reload()
    kept = 0
    try:
        tree = check_in_progress(game, open_board(game), cells[:1],
                                 "a reload from the match screen")
        kept = 1
        log("a reload from the match screen kept the digit")
    except PageError as e:
        soft_fail(str(e))
        log("a reload from the match screen lost the digit")
        game.reload()
        tree = open_board(game)
        game.tap(f"BoardElem_{BOARD}", tree)
        tree = game.wait_match()

    # Leaving the match saves it; a reload after that keeps it.
    count_persist_asks(game)
    for cell, digit in cells[kept:2]:
        write_digit(game, tree, cell, digit)
    check(persist_asks(game) == asks, f"the game asked {persist_asks(game)} times to keep its "
          f"storage in this visit, where {asks} is due")
    # A keyboard in the browser: Ctrl+Z takes the last digit back, Ctrl+Y brings it back.
    cell, digit = cells[1]
    game.key("z", ctrl=True)
    game.wait_active(digit_path(cell), False, timeout=5)
    game.key("y", ctrl=True)
    game.wait_text(digit_path(cell), digit, timeout=5)
    log("Ctrl+Z and Ctrl+Y took the last digit back and brought it back")

    # The next-step hint: a tap shows its sentence, the next tap carries the step out; hints
    # until one writes a digit, which must be the board's own. Ctrl+Z takes them all back.
    def sentence_shown(t, shown):
        obj = find(t, "HintSentence")
        return obj["activeInHierarchy"] == shown and (not shown or text_of(obj))

    applied, written = 0, None
    while written is None:
        check(applied < 40, f"{applied} hints carried out and none wrote a digit")
        game.tap("ButtonHint", tree)
        game.wait("a hint's sentence shown", lambda t: sentence_shown(t, True), timeout=5)
        game.tap("ButtonHint", tree)
        tree = game.wait("the hint carried out", lambda t: sentence_shown(t, False), timeout=5)
        applied += 1
        for cell, digit in cells[2:]:
            obj = find(tree, digit_path(cell))
            if obj["activeInHierarchy"] and text_of(obj):
                written = (cell, digit, text_of(obj))
    check(written[1] == written[2],
          f"hint {applied} wrote {written[2]} in {written[0]}, whose digit is {written[1]}")
    for _ in range(applied):
        game.key("z", ctrl=True)
    game.wait_active(digit_path(written[0]), False, timeout=5)
    tree = game.wait_text(digit_path(cells[1][0]), cells[1][1], timeout=5)
    log(f"{applied} hint{'s' if applied > 1 else ''} shown and carried out, the last wrote "
        f"{written[1]} in {written[0]}; Ctrl+Z took {'them' if applied > 1 else 'it'} back")
    game.tap("ButtonBack", tree)
    game.wait_board_selection()
    game.wait(f"board {BOARD} stored in the browser's storage",
              lambda _: stored_file(game, "save_ongoing.txt").startswith(f"1;{BOARD};"))
    game.reload()
    tree = check_in_progress(game, open_board(game), cells[:2], "leaving the match and a reload")
    log("leaving the match and a reload kept both digits")

    for cell, digit in cells[2:]:
        write_digit(game, tree, cell, digit)
    log(f"solved board {BOARD} ({len(cells)} cells)")
    # The match-end animation, then board selection with the star.
    game.wait_board_selection(timeout=15)
    game.wait_active(tile("SolvedStar"), True, timeout=10)
    log("star on the tile")

    # Offline: the service worker holds the whole build after the first visit, the manifest of
    # every language with it.
    manifests = sorted(name for name in os.listdir(server.directory)
                       if name.startswith("manifest_") and name.endswith(".webmanifest"))
    check(manifests, f"{server.directory} holds no manifest_<tag>.webmanifest")
    missing = game.driver.execute_async_script(
        "var wanted = arguments[0], done = arguments[arguments.length - 1];"
        "navigator.serviceWorker.ready"
        ".then(() => caches.keys())"
        ".then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()))))"
        ".then((lists) => { var urls = [].concat(...lists).map((r) => r.url);"
        "  done(wanted.filter((f) => !urls.some((u) => u.endsWith('/' + f)))); })"
        ".catch((e) => done(['error: ' + e]));",
        ["index.html", "pexilo.js", "pexilo.wasm", "pexilo.data", *manifests])
    check(not missing, f"the service worker's cache lacks {missing}")
    game.wait(f"board {BOARD}'s best time stored in the browser's storage",
              lambda _: stored_file(game, "save_finished.txt").startswith(f"1;{BOARD};"))
    server.stop()
    check(not server.answers(), "the server still answers after it was stopped")
    game.reload(timeout=30)
    check(game.js("return navigator.serviceWorker.controller !== null;"),
          "offline, the page is not under the service worker")
    tree = open_board(game)
    check(find(tree, tile("SolvedStar"))["activeInHierarchy"],
          f"offline, board {BOARD}'s star is gone "
          f"(stored best times: {stored_file(game, 'save_finished.txt')!r})")
    log("offline start with the saves")


def count_persist_asks(game):
    """From now on the page counts its calls of navigator.storage.persist()."""
    game.js("var storage = navigator.storage, persist = storage.persist.bind(storage);"
            "window.pexiloPersistAsks = 0;"
            "storage.persist = function () { ++window.pexiloPersistAsks; return persist(); };")


def persist_asks(game):
    return game.js("return window.pexiloPersistAsks;")


def check_storage_line(game, button):
    """Opens the settings with BUTTON: their storage line must say what persisted() answers
    (the game learns it a moment later); closes them. Returns the answer."""
    game.tap(button)
    game.wait_active(STORAGE_LINE)
    deadline = time.monotonic() + 5
    while True:
        kept = game.driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "navigator.storage.persisted().then(done, () => done(null));")
        expected = lang("TextSettingsStorageKept" if kept else "TextSettingsStorageMayClear")
        shown = text_of(find(game.dump(), STORAGE_LINE))
        if shown == expected:
            break
        check(time.monotonic() < deadline, f"the settings say {shown!r} where persisted() "
              f"answers {kept}")
        time.sleep(0.1)
    game.tap("Canvas/Panels/PanelSettings/ButtonSettingsDone")
    game.wait_active("Canvas/Panels/PanelSettings", False)
    return "kept" if kept else "may be cleared"


def wait_toast(game, element, timeout=10):
    return wait_toast_text(game, lang(element), timeout)


def wait_toast_text(game, text, timeout=10):
    return game.wait_text(TOAST, text, timeout)


def origin(server):
    return server.url.rstrip("/")


def fill_storage(game):
    """Fills the origin's quota with a database of the test's own, in ever smaller pieces,
    until not even a few bytes more fit; returns the bytes it stored."""
    return game.driver.execute_async_script(
        "var done = arguments[arguments.length - 1], stored = 0, size = 4096, n = 0;"
        "var open = indexedDB.open('pexilo-test-filler', 1);"
        "open.onupgradeneeded = () => open.result.createObjectStore('fill');"
        "open.onsuccess = () => { var db = open.result;"
        "  function next() {"
        "    if (size < 8) { db.close(); return done(stored); }"
        "    var piece = new Uint8Array(size);"
        "    for (var i = 0; i < size; i += 65536) {"
        "      crypto.getRandomValues(piece.subarray(i, i + 65536)); }"
        "    var tx = db.transaction('fill', 'readwrite');"
        "    tx.objectStore('fill').put(piece, n++);"
        "    tx.oncomplete = () => { stored += size; next(); };"
        "    tx.onabort = () => { size = size / 4; next(); }; }"
        "  next(); };"
        "open.onerror = () => done(-1);")


def run_full_storage(game, server, log):
    """A full storage: the digits played meanwhile are told lost, then kept once there is
    room, with no move after it, and a reload brings them back."""
    # Before the first page: Chromium takes a lower quota only for an origin not yet used.
    game.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin",
                                {"origin": origin(server), "quotaSize": 200_000})
    cells = web_page.cells(web_page.easy_solution(BOARD))
    tree = game.open(server.url)
    game.tap("ButtonEasy", tree)
    game.wait_board_selection()
    game.tap(f"BoardElem_{BOARD}")
    tree = game.wait_match()
    stored = fill_storage(game)
    check(stored > 0, "the test could not fill the browser's storage")
    log(f"quota-limited origin filled ({stored} bytes)")
    for cell, digit in cells[:3]:
        write_digit(game, tree, cell, digit)
    wait_toast(game, "TextNoticeStorageFull")
    pen = web_page.ongoing_pen(game.stored_file("save_ongoing.txt"))
    check(not pen.startswith(cells[0][1] + cells[1][1] + cells[2][1]),
          f"the full storage took the digits ({pen!r}): the test filled nothing")
    log("three digits played on the full storage: the player is told")
    game.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin", {"origin": origin(server)})
    wait_toast(game, "TextNoticeStorageSavedAgain", timeout=20)
    pen = web_page.ongoing_pen(game.stored_file("save_ongoing.txt"))
    check(pen.startswith(cells[0][1] + cells[1][1] + cells[2][1]),
          f"with room again the storage holds {pen!r}")
    log("with room again the next try copied them, with no move, and the player is told")
    game.reload()
    open_board(game)
    game.tap(f"BoardElem_{BOARD}")
    game.wait_match()
    for cell, digit in cells[:3]:
        game.wait_text(digit_path(cell), digit, timeout=5)
    log("a reload kept every digit played while the storage was full")


def run_blocked_storage(game, server, log):
    """Site data blocked: the game plays, and says once that nothing will be kept."""
    game.open(server.url)
    wait_toast(game, "TextNoticeStorageUnavailable")
    game.tap("Canvas/UsefulArea/ButtonSettings")
    game.wait_text(STORAGE_LINE, lang("TextSettingsStorageNotKept"))
    game.tap("Canvas/Panels/PanelSettings/ButtonSettingsDone")
    log("blocked site data: the player is told the progress is not kept, and so say the "
        "settings")
    tree = open_board(game)
    game.tap(f"BoardElem_{BOARD}", tree)
    tree = game.wait_match()
    write_digit(game, tree, *web_page.cells(web_page.easy_solution(BOARD))[0])
    log("the game plays on without storage")


def run_private(game, server, log):
    """A private window: Chromium shows nothing of it, but its storage starts empty, and the
    player is told that a private window's progress ends with it; the game plays and keeps its
    saves for the window's life, and the settings say the browser may clear them."""
    tree = game.open(server.url)
    wait_toast(game, "TextNoticeStorageNew")
    game.tap("Canvas/UsefulArea/ButtonSettings", tree)
    game.wait_text(STORAGE_LINE, lang("TextSettingsStorageMayClear"))
    game.tap("Canvas/Panels/PanelSettings/ButtonSettingsDone")
    tree = open_board(game)
    game.tap(f"BoardElem_{BOARD}", tree)
    tree = game.wait_match()
    cell, digit = web_page.cells(web_page.easy_solution(BOARD))[0]
    write_digit(game, tree, cell, digit)
    toast = text_of(find(game.dump(), TOAST))
    check(toast in ("", None, lang("TextNoticeStorageNew")),
          f"a private window showed the toast {toast!r}")
    game.wait("the digit stored",
              lambda _: web_page.ongoing_pen(game.stored_file("save_ongoing.txt"))[:1] == digit)
    game.reload()
    check_in_progress(game, open_board(game), [(cell, digit)], "a reload in a private window")
    log("private window: told that a private window's progress ends with it, the settings say "
        "the browser may clear the progress, and a reload keeps the digit")


def run_german(game, server, log):
    """A new player whose browser accepts German: the game speaks German, and the page says so
    too: its lang, its title (the name and the tagline), and the manifest it links, which names
    the installable app in German."""
    title, tagline = lang("TextMenuTitle", "DE"), lang("TextMenuSubtitle", "DE")
    tree = game.open(server.url)
    check(game.js("return navigator.languages[0];") == "de-DE",
          "the browser does not accept German first: the test's flag did not take")
    subtitle = text_of(find(tree, "TextMenuSubtitle"))
    check(subtitle == tagline, f"the main menu's tagline is {subtitle!r}, not German's {tagline!r}")
    expected = {"lang": "de", "title": f"{title} \u2013 {tagline}",
                "manifest": "manifest_de.webmanifest"}
    deadline = time.monotonic() + 5
    while True:
        names = game.page_names()
        if {key: names[key] for key in expected} == expected:
            break
        check(time.monotonic() < deadline, f"the page names itself {names}, not {expected}")
        time.sleep(0.1)
    manifest = names["manifestFields"]
    check({key: manifest.get(key) for key in ("name", "short_name", "description", "lang")} ==
          {"name": title, "short_name": title, "description": tagline, "lang": "de"},
          f"{expected['manifest']} holds {manifest}")
    log(f"a German browser: the page's lang is de, its title {expected['title']!r}, and its "
        f"manifest {expected['manifest']} names the app {title!r}, {tagline!r}")


COVER_TEXT = "FolderBanner/FolderBannerPanel/FolderBannerText"
PLAY_HERE = "FolderBanner/FolderBannerPanel/ButtonPlayHere"
# The Web Lock (and broadcast channel) of the data folder: tabs of an earlier build share it.
TAB_LOCK = "pexilo-data-folder"


def wait_covered(game, covered):
    if covered:
        return game.wait_text(COVER_TEXT, lang("TextFolderInOtherTab"), timeout=15)
    return game.wait("the cover gone",
                     lambda t: t.get("scene") == "SceneMainMenu" and not any(
                         o["path"] == COVER_TEXT and o["activeInHierarchy"]
                         for o in t["objects"]), timeout=15)


def switch_tab(game, handle):
    game.driver.switch_to.window(handle)
    game.box = None


def run_two_tabs(game, server, log):
    """Two tabs of one browser on one origin: the second is covered ("open in another tab")
    and plays nothing; its "Play here" takes the saves once the first has written them and let
    go, and the first is covered in turn. Every digit either tab played is kept."""
    cells = web_page.cells(web_page.easy_solution(BOARD))
    tree = game.open(server.url)
    first = game.driver.current_window_handle
    game.tap(f"BoardElem_{BOARD}", open_board(game))
    tree = game.wait_match()
    write_digit(game, tree, *cells[0])
    held = game.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "navigator.locks.query().then((s) => done(s.held.map((lock) => lock.name)));")
    check(held == [TAB_LOCK], f"the first tab holds the locks {held}, not [{TAB_LOCK!r}]")
    game.driver.switch_to.new_window("tab")
    second = game.driver.current_window_handle
    game.box = None
    game.open(server.url)
    tree = wait_covered(game, True)
    check(find(tree, PLAY_HERE)["activeInHierarchy"], "the cover offers no 'Play here'")
    log("a second tab is covered: the game is open in the first")

    game.tap(PLAY_HERE, tree)
    wait_covered(game, False)
    tree = check_in_progress(game, open_board(game), cells[:1], "the first tab let go")
    write_digit(game, tree, *cells[1])
    log("'Play here' took the saves over with the first tab's digit; a digit played here")

    switch_tab(game, first)
    tree = wait_covered(game, True)
    game.tap(PLAY_HERE, tree)
    wait_covered(game, False)
    check_in_progress(game, open_board(game), cells[:2], "the second tab let go")
    log("the first tab, covered, took the saves back with the second tab's digit")

    switch_tab(game, second)
    wait_covered(game, True)
    game.driver.close()
    switch_tab(game, first)
    game.reload()
    check_in_progress(game, open_board(game), cells[:2], "a reload after both tabs played")
    log("a reload keeps the digits of both tabs")


SETTINGS_BUTTON = "Canvas/UsefulArea/ButtonSettings"
SETTINGS_PANEL = "Canvas/Panels/PanelSettings"
LANGUAGE_NAME = "Canvas/Panels/PanelSettings/LanguageBox/TextLanguageName"
HOW_TO_PLAY = "Canvas/UsefulArea/ButtonHowToPlay/TextMenuHowToPlay"
# The settings' language row in its order, each language named in itself.
LANGUAGE_ROW = [("EN", "English"), ("DE", "Deutsch"), ("FR", "Français"), ("ES", "Español"),
                ("IT", "Italiano"), ("PT_BR", "Português (Brasil)"), ("NL", "Nederlands"),
                ("PL", "Polski"), ("RU", "Русский"), ("TR", "Türkçe"), ("JA", "日本語"),
                ("ZH_HANS", "简体中文"), ("KO", "한국어")]
JAPANESE = "日本語"
JAPANESE_FACES = ["fonts/NotoSansJP-Bold.otf", "fonts/NotoSansJP-Regular.otf"]
FETCHED_CACHE = "pexilo-fetched"  # web/sw.js: where the service worker keeps fetched files


def wait_for_worker(game):
    """Until the service worker controls the page, as it does a moment into a first visit."""
    game.wait("the page under the service worker",
              lambda _: game.js("return !!navigator.serviceWorker.controller;"), timeout=15)


def step_to_language(game, name):
    """Opens the settings and taps the language row's next arrow up to the language NAME; the
    last tap's outcome is the caller's to wait for. Returns the code and name of the language
    spoken before it. (Forward from English the row passes only languages that the bundled
    Roboto draws: no face is fetched on the way.)"""
    game.tap(SETTINGS_BUTTON)
    tree = game.wait_active(LANGUAGE_NAME)
    names = [n for _, n in LANGUAGE_ROW]
    at = names.index(text_of(find(tree, LANGUAGE_NAME)))
    steps = (names.index(name) - at) % len(names)
    check(steps > 0, f"the settings name {name!r} already")
    for step in range(1, steps):
        game.tap("ButtonLanguageNext", tree)
        tree = game.wait_text(LANGUAGE_NAME, names[(at + step) % len(names)], timeout=5)
    game.tap("ButtonLanguageNext", tree)
    return LANGUAGE_ROW[(at + steps - 1) % len(names)]


def japanese_face_story(game):
    """What became of the Japanese faces on this page, for a failure's message."""
    tried = [f"{f['url'].rsplit('/', 1)[-1]} -> {f['outcome']}"
             for f in game.fetches("NotoSansJP")]
    came = [f for f in game.fetches("NotoSansJP") if f["outcome"] == 200]
    kept = [url.split("?")[0].rsplit("/", 1)[-1] for url in game.cached(FETCHED_CACHE, "JP")]
    if came:
        story = "the Japanese faces were fetched: " + ", ".join(tried)
    elif tried:
        story = "the Japanese face was never fetched (its fetches failed: " + \
            ", ".join(tried) + ")"
    else:
        story = "the Japanese face was never fetched (nothing asked for it)"
    return f"{story}; the service worker keeps {kept or 'none of them'}"


def wait_japanese(game, how, timeout=15):
    expected = lang("TextMenuHowToPlay", "JA")
    try:
        return game.wait_text(HOW_TO_PLAY, expected, timeout)
    except PageError:
        shown = text_of(find(game.dump(), HOW_TO_PLAY))
        raise PageError(f"{how} the menu says {shown!r}, not {expected!r}: "
                        f"{japanese_face_story(game)}") from None


def check_drawn_cjk(game, tree, name, how):
    """NAME's CJK text must be drawn in a face that has its characters: ink (pixels far from
    the commonest colour of its rectangle) spread as wide as its full-width characters, each
    about as wide as tall; Roboto's boxes for characters it lacks are about 0.6 as wide.
    Returns the rectangle's pixels."""
    from PIL import Image, ImageChops
    text = text_of(find(tree, name))
    pixels = game.pixels_of(tree, name)
    ground = max(pixels.getcolors(pixels.width * pixels.height))[1]
    ink = ImageChops.difference(pixels, Image.new("RGB", pixels.size, ground)).convert("L")
    box = ink.point(lambda v: 255 if v > 60 else 0).getbbox()
    check(box is not None, f"{how} nothing is drawn where {name} says {text!r} "
          f"({japanese_face_story(game)})")
    width, height = box[2] - box[0], box[3] - box[1]
    check(width >= 0.8 * len(text) * height,
          f"{how} {text!r} is drawn {width}x{height} px, narrower than {len(text)} full-width "
          f"characters: not in a face that has them ({japanese_face_story(game)})")
    return pixels


def run_japanese(game, server, log):
    """Japanese chosen on a first visit: its two faces, and no other, are fetched then; the
    menu speaks and draws Japanese. The service worker keeps them: offline, a reload starts
    in Japanese, drawn as before. A new build's worker keeps the face it did not change."""
    from PIL import ImageChops, ImageStat
    game.record_fetches()
    game.open(server.url)
    wait_for_worker(game)
    check(not game.fetches("fonts/"), f"the first load fetched {game.fetches('fonts/')}")
    step_to_language(game, JAPANESE)
    wait_japanese(game, "after choosing 日本語")
    fetched = sorted((f["url"][len(server.url):], f["outcome"]) for f in game.fetches("fonts/"))
    check(fetched == [(face, 200) for face in JAPANESE_FACES],
          f"choosing Japanese fetched {fetched}, not the two Japanese faces once each")
    game.tap("Canvas/Panels/PanelSettings/ButtonSettingsDone")
    tree = game.wait_active(SETTINGS_PANEL, False)
    online = check_drawn_cjk(game, tree, HOW_TO_PLAY, "after choosing 日本語")
    size = sum(os.path.getsize(os.path.join(server.directory, face)) for face in JAPANESE_FACES)
    log(f"日本語 chosen: its two faces fetched ({size / 1e6:.2f} MB), the menu in Japanese")

    game.wait("the service worker keeping both Japanese faces",
              lambda _: len(game.cached(FETCHED_CACHE, "NotoSansJP")) == 2)
    server.stop()
    tree = game.reload()
    tree = wait_japanese(game, "offline, after a reload,")
    offline = check_drawn_cjk(game, tree, HOW_TO_PLAY, "offline, after a reload,")
    fetched = sorted((f["url"][len(server.url):], f["outcome"]) for f in game.fetches("fonts/"))
    check(fetched == [(face, 200) for face in JAPANESE_FACES],
          f"offline, the reloaded page fetched {fetched}")
    change = ImageStat.Stat(ImageChops.difference(online, offline)).mean
    check(max(change) < 4, f"offline, 遊び方 is drawn otherwise than online (mean RGB "
          f"difference {[round(c, 1) for c in change]})")
    log("offline, a reload starts in Japanese, its faces from the service worker")

    # A new build that changed the bold face only: its worker keeps the regular face it has,
    # drops the old bold one, and keeps the new one once the game fetched it.
    old_keys = game.cached(FETCHED_CACHE, "NotoSansJP")
    server.directory, cache = next_build(server.directory, "fonts/NotoSansJP-Bold.otf")
    server.start_again()
    # The check for a new worker that a browser makes by itself, now; from a page of the origin
    # other than the game's, as update() never answers on the game's page in headless Chromium.
    game.driver.get(server.url + "icon-192.png")
    game.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "navigator.serviceWorker.getRegistration().then((r) => r.update()).then(done, done);")
    deadline = time.monotonic() + 10
    while sorted(cache_names(game)) != sorted([cache, FETCHED_CACHE]):
        check(time.monotonic() < deadline, f"after 10 s the caches are {cache_names(game)}, "
              f"not the new build's {cache} and {FETCHED_CACHE}")
        time.sleep(0.1)
    keys = game.cached(FETCHED_CACHE, "NotoSansJP")
    check(keys == [k for k in old_keys if "Regular" in k],
          f"a new build with a new bold face keeps {keys} of {old_keys}")
    game.open(server.url)
    wait_japanese(game, "after a new build,")
    game.wait("the new bold face kept", lambda _: len(game.cached(FETCHED_CACHE, "JP")) == 2)
    keys = game.cached(FETCHED_CACHE, "NotoSansJP")
    check(sorted(k for k in keys if k not in old_keys) == [k for k in keys if "Bold" in k],
          f"after a new build the worker keeps {keys}")
    log("a new build: the unchanged face stays kept, the changed one is fetched again")


def cache_names(game):
    return game.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "caches.keys().then(done, (e) => done(['error: ' + e]));")


def next_build(directory, changed):
    """A copy of the build in DIRECTORY as the next build would be if only the fetched file
    CHANGED differed: the file with a byte more (fonts ignore what follows their tables), its
    hash in the worker's list, the worker's cache name new. Returns the copy's folder and that
    cache name."""
    import hashlib
    import re
    import shutil
    out = os.path.join(web_page.ROOT, "build", "web-test", "next-build")
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(directory, out)
    path = os.path.join(out, changed)
    with open(path, "ab") as f:
        f.write(b"\0")
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(os.path.join(out, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    cache = "pexilo-next-build"
    worker, names = re.subn(r"const CACHE = '[^']*';", f"const CACHE = '{cache}';", worker)
    worker, hashes = re.subn(rf"'{re.escape(changed)}': '[0-9a-f]+'", f"'{changed}': '{digest}'",
                             worker)
    check(names == 1 and hashes == 1, "sw.js has no cache name or no hash of " + changed)
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    return out, cache


# The marker a build of the update scenario carries in its page; its game's is
# Module.pexiloTestBuild, set at the end of pexilo.js.
BUILD_MARKER = 'meta[name="pexilo-test-build"]'
OTHER_CACHE = "another-app"


def marked_build(directory, name, later, stale=()):
    """A copy of the build in DIRECTORY as another build: NAME marked in its page and its game,
    their hashes in its worker's list, the worker's cache named after it, and its files dated
    LATER seconds after the build's. STALE: {file: folder} of files that a server still holds
    from another build, the worker's list unchanged. Returns the copy's folder and its cache
    name."""
    import hashlib
    import re
    import shutil
    out = os.path.join(web_page.ROOT, "build", "web-test", "build-" + name)
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(directory, out)
    with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
        page = f.read()
    check(page.count("</head>") == 1, f"{directory}/index.html has no </head>")
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page.replace("</head>", f'<meta name="pexilo-test-build" content="{name}">\n'
                                        "</head>"))
    with open(os.path.join(out, "pexilo.js"), "a", encoding="utf-8") as f:
        f.write(f"\nModule['pexiloTestBuild'] = '{name}';\n")
    with open(os.path.join(out, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    cache = "pexilo-test-build-" + name
    worker, names = re.subn(r"const CACHE = '[^']*';", f"const CACHE = '{cache}';", worker)
    check(names == 1, f"{directory}/sw.js names no cache")
    for file, listed in (("index.html", "./"), ("index.html", "index.html"),
                         ("pexilo.js", "pexilo.js")):
        with open(os.path.join(out, file), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        # An older worker lists no hashes: nothing to change there.
        worker = re.sub(rf"'{re.escape(listed)}': '[0-9a-f]{{64}}'", f"'{listed}': '{digest}'",
                        worker)
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    for file, folder in dict(stale).items():
        shutil.copyfile(os.path.join(folder, file), os.path.join(out, file))
    # The server answers a check for a new worker with "not modified" unless its sw.js is
    # dated later than the last one it gave, to the second.
    made = os.stat(os.path.join(directory, "sw.js")).st_mtime + later
    for folder, _, files in os.walk(out):
        for file in files:
            os.utime(os.path.join(folder, file), (made, made))
    return out, cache


def running_build(game):
    """The build the page runs: the markers of its page and of its game."""
    return game.js(f"var meta = document.querySelector('{BUILD_MARKER}');"
                   "return [meta && meta.content, window.Module && Module.pexiloTestBuild];")


def serve(server, directory):
    """The server on its port, the origin the same, with the build in DIRECTORY."""
    server.stop()
    server.directory = directory
    server.start_again()


def check_for_worker(game, server):
    """The browser's check for a new worker, from a page of the origin other than the game's
    (update() never answers on the game's page in headless Chromium), to the end of the new
    worker's install: 'activated', 'redundant' (its install failed), None (no new worker), or
    update()'s error."""
    game.driver.get(server.url + "icon-192.png")
    return game.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "navigator.serviceWorker.getRegistration().then((r) => r.update().then(() => {"
        "  var worker = r.installing || r.waiting;"
        "  if (!worker) { return done(null); }"
        "  var end = () => { if (['activated', 'redundant'].includes(worker.state)) {"
        "                      done(worker.state); } };"
        "  worker.addEventListener('statechange', end);"
        "  end();"
        "})).catch((e) => done('update() failed: ' + e));")


def run_new_build(game, server, log):
    """A second build on the same address. One that the server gives with the first's
    pexilo.js (a server or a cache on the way behind) is never installed: the page runs the
    first build whole. The complete one takes over at the next load's check for a new worker,
    and drops the first's cache, no other app's: the page that made the check plays on, and
    the next load runs the second build with every digit played before and since."""
    cells = web_page.cells(web_page.easy_solution(BOARD))
    first, first_cache = marked_build(server.directory, "1", 10)
    stale, _ = marked_build(server.directory, "2-stale", 20, {"pexilo.js": first})
    second, second_cache = marked_build(server.directory, "2", 30)
    serve(server, first)
    game.open(server.url)
    wait_for_worker(game)
    check(running_build(game) == ["1", "1"], f"the first build's page runs {running_build(game)}")
    # A cache of another app of the origin, which no build of ours may drop.
    game.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "caches.open(arguments[0]).then((c) => c.put('other-app', new Response('kept')))"
        "  .then(done, done);", OTHER_CACHE)
    game.tap(f"BoardElem_{BOARD}", open_board(game))
    tree = game.wait_match()
    write_digit(game, tree, *cells[0])
    game.wait("the digit stored", lambda _: web_page.ongoing_pen(
        game.stored_file("save_ongoing.txt"))[:1] == cells[0][1])
    log("build 1 under its worker; a digit played and stored")

    serve(server, stale)
    state = check_for_worker(game, server)
    check(state == "redundant", f"the worker of a build with the first's pexilo.js ended {state}")
    game.open(server.url)
    check(running_build(game) == ["1", "1"] and sorted(cache_names(game)) ==
          sorted([first_cache, FETCHED_CACHE, OTHER_CACHE]),
          f"after a new build's worker failed the page runs {running_build(game)}, the caches "
          f"are {cache_names(game)}")
    log("a second build served with the first's pexilo.js is not installed: build 1 runs whole")

    serve(server, second)
    game.reload()  # a navigation: the browser checks for a new worker
    deadline = time.monotonic() + 30
    while sorted(cache_names(game)) != sorted([second_cache, FETCHED_CACHE, OTHER_CACHE]):
        check(time.monotonic() < deadline, f"30 s after a load the caches are "
              f"{cache_names(game)}, not the second build's {second_cache} and "
              f"{FETCHED_CACHE}, and {OTHER_CACHE}")
        time.sleep(0.2)
    before = running_build(game)
    check_in_progress(game, open_board(game), cells[:1], "the second build's worker took over")
    tree = game.wait_match()
    write_digit(game, tree, *cells[1])
    game.wait("the second digit stored", lambda _: web_page.ongoing_pen(
        game.stored_file("save_ongoing.txt"))[:2] == cells[0][1] + cells[1][1])
    log(f"the second build's worker took over at a load; the page (build {before[1]}) played "
        "on and its digit is stored")
    game.reload()
    check(running_build(game) == ["2", "2"], f"the next load runs {running_build(game)}")
    check_in_progress(game, open_board(game), cells[:2], "the second build")
    log("the next load runs build 2 whole, with both digits")


def run_japanese_offline(game, server, log):
    """Japanese chosen offline before its faces were ever fetched: the game stays in its
    language and tells the player that the language needs the network once. Back online, a
    page the service worker does not control (a hard reload, as a first visit's first moments)
    fetches the faces past it, and hands them to it."""
    game.record_fetches()
    game.open(server.url)
    wait_for_worker(game)
    server.stop()
    code, name = step_to_language(game, JAPANESE)
    notice = lang("TextNoticeLanguageNeedsNetwork", code).replace("{language}", JAPANESE)
    try:
        wait_toast_text(game, notice)
    except PageError:
        raise PageError(f"offline, choosing 日本語 did not say {notice!r}: "
                        f"{japanese_face_story(game)}") from None
    tried = game.fetches("NotoSansJP")
    check(tried and not any(f["outcome"] == 200 for f in tried),
          f"offline, choosing 日本語 said it needs the network, yet {japanese_face_story(game)}")
    tree = game.wait_text(LANGUAGE_NAME, name, timeout=5)
    game.tap("Canvas/Panels/PanelSettings/ButtonSettingsDone", tree)
    tree = game.wait_active(SETTINGS_PANEL, False)
    shown = text_of(find(tree, HOW_TO_PLAY))
    check(shown == lang("TextMenuHowToPlay", code),
          f"offline, after 日本語 failed, the menu says {shown!r}, not {name}'s words")
    log(f"offline, 日本語 chosen before its faces were fetched: the game stays in {name} and "
        "says the language needs the network")

    server.start_again()
    game.driver.execute_cdp_cmd("Page.reload", {"ignoreCache": True})
    game.box = None
    game.wait_scene("SceneMainMenu", timeout=30)
    check(not game.js("return !!navigator.serviceWorker.controller;"),
          "a hard reload left the page under the service worker")
    step_to_language(game, JAPANESE)
    wait_japanese(game, "back online, choosing 日本語 again,")
    game.wait("the page handing both Japanese faces to the service worker",
              lambda _: len(game.cached(FETCHED_CACHE, "NotoSansJP")) == 2)
    log("back online, a page past the service worker fetched them and handed them to it")


def run_kills(_game, server, log):
    """The browser killed one animation frame after a digit's key, and after the solving
    digit's: once started again on its profile, the move is there."""
    kill = web_kill_tool()
    solution = web_page.easy_solution(BOARD)
    cells = web_page.cells(solution)
    for move in ("digit", "solve"):
        lost = [run for run in range(1, KILL_RUNS + 1)
                if not kill.run_once(server.url, move, 1, cells, solution)]
        check(not lost, f"killed one frame after the {move}, runs {lost} of {KILL_RUNS} lost it")
        log(f"{KILL_RUNS} kills one frame after the {move}: nothing lost")


KILL_RUNS = 3


def web_kill_tool():
    """tools/web-kill.py's functions (its name has a dash: it is run, not imported)."""
    import runpy
    import types
    path = os.path.join(web_page.ROOT, "tools", "web-kill.py")
    return types.SimpleNamespace(**runpy.run_path(path))


# The ratios of the sharpness check: at 2 every edge lies on whole device pixels; the others
# are those of most Android phones.
SHARP_REFERENCE = 2
SHARP_RATIOS = (SHARP_REFERENCE, 2.625, 2.75)
# A pixel further than this share of an edge's contrast from both of its sides is soft.
SOFT_SHARE = 0.1
# Soft pixels per edge crossing that a fractional ratio may have more than the reference.
SOFT_TOLERANCE = 0.25


def edge_crossings(tree):
    """Short segments across the board's straight edges, in the tree's units: across the line
    between two plain dark squares side by side ('v', the line vertical) or one above the
    other ('h'), at a quarter, a half and three quarters of their length. Returns
    [(direction, (x0, y0, x1, y1))]."""
    squares = {}
    for obj in tree.get("objects", []):
        name = obj["path"].rsplit("/", 1)[-1]
        if "/GridFg/" in obj["path"] and name.startswith("BSq_"):
            row, column = map(int, name[4:].split("_"))
            squares[row, column] = obj["rect"]
    crossings = []
    for (row, column), (x, y, w, h) in squares.items():
        right, below = squares.get((row, column + 1)), squares.get((row + 1, column))
        for share in (0.25, 0.5, 0.75):
            if right:
                line = (x + w + right[0]) / 2
                crossings.append(("v", (line - w / 3, y + share * h, line + w / 3,
                                        y + share * h)))
            if below:
                line = (below[1] + below[3] + y) / 2  # the tree's y grows upwards
                crossings.append(("h", (x + share * w, line - h / 3, x + share * w,
                                        line + h / 3)))
    return crossings


def soft_pixels(image, tree, segment):
    """The pixels of IMAGE (grey levels) along SEGMENT that are neither side of the edge it
    crosses."""
    canvas_w, canvas_h = tree["canvas"]
    sx, sy = image.width / canvas_w, image.height / canvas_h
    x0, y0, x1, y1 = segment
    a = (round(x0 * sx), round((canvas_h - y0) * sy))
    b = (round(x1 * sx), round((canvas_h - y1) * sy))
    count = max(abs(b[0] - a[0]), abs(b[1] - a[1]))
    values = [image.getpixel((a[0] + (b[0] - a[0]) * i // count,
                              a[1] + (b[1] - a[1]) * i // count)) for i in range(count + 1)]
    low, high = min(values), max(values)
    check(high - low >= 64, f"no edge along {segment} (levels {low} to {high})")
    margin = SOFT_SHARE * (high - low)
    return sum(1 for v in values if low + margin < v < high - margin)


def edge_softness(game, timeout=5):
    """The soft pixels per crossing of the board's straight edges, by direction ('v', 'h'),
    once two screenshots in a row give the same (the board settles a moment after a move)."""
    last = None
    deadline = time.monotonic() + timeout
    while True:
        tree = game.dump()
        grey = game.screenshot().convert("L")
        soft = {"v": [], "h": []}
        for direction, segment in edge_crossings(tree):
            soft[direction].append(soft_pixels(grey, tree, segment))
        check(all(len(counts) >= 10 for counts in soft.values()),
              f"too few straight edges on the board: {[len(c) for c in soft.values()]}")
        if soft == last:
            return {direction: sum(counts) / len(counts) for direction, counts in soft.items()}
        check(time.monotonic() < deadline, f"after {timeout} s the board's edges still change")
        last = soft
        game.frames(2)


def canvas_sizes(game):
    """The canvas's drawing buffer, its box in device pixels as the browser lays it out, and
    in CSS pixels; and the page's device pixel ratio."""
    return game.driver.execute_async_script(
        "var done = arguments[arguments.length - 1], canvas = Module.canvas;"
        "var observer = new ResizeObserver((entries) => {"
        "  var box = entries[0].devicePixelContentBoxSize[0];"
        "  var rect = canvas.getBoundingClientRect();"
        "  observer.disconnect();"
        "  done({buffer: [canvas.width, canvas.height], device: [box.inlineSize, box.blockSize],"
        "        css: [rect.width, rect.height], ratio: devicePixelRatio});"
        "});"
        "observer.observe(canvas, {box: 'device-pixel-content-box'});")


def check_canvas_fits(sizes, how):
    rounded = [round(length * sizes["ratio"]) for length in sizes["css"]]
    check(sizes["buffer"] == sizes["device"] == rounded,
          f"{how} the canvas's drawing buffer is {sizes['buffer']} px, its box {sizes['css']} CSS "
          f"px: {sizes['device']} device px ({rounded} rounded)")


# The phone's viewport a moment later: its browser's address bar shown.
SHORTER_VIEWPORT = 860


def sharpness_at(game, server, ratio):
    """The match screen at RATIO on a phone's viewport: the canvas's drawing buffer against
    the device pixels of its box, a digit played by touch at the far corner of the board, the
    soft pixels per crossing of the board's straight edges by direction; then the viewport
    shrinks, and the buffer and a touch are checked again. Returns the sizes at the start and
    after the resize, and the soft pixels."""
    tree = game.open(server.url)
    check_page_fills_viewport(game, tree)
    start = canvas_sizes(game)
    check(start["ratio"] == ratio,
          f"the page's device pixel ratio is {start['ratio']}, not {ratio}")
    game.tap("ButtonEasy", tree)
    game.wait_board_selection()
    game.tap(f"BoardElem_{BOARD}")
    tree = game.wait_match()
    cells = web_page.cells(web_page.easy_solution(BOARD))
    write_digit(game, tree, *cells[-1])
    soft = edge_softness(game)

    game.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": web_page.PHONE["width"], "height": SHORTER_VIEWPORT, "deviceScaleFactor": 0,
        "mobile": True})
    game.box = None
    tall = tree["canvas"][1]
    tree = game.wait("drawn on the shorter viewport", lambda t: t["canvas"][1] < tall - 1)
    check_page_fills_viewport(game, tree)
    resized = canvas_sizes(game)
    write_digit(game, tree, *cells[0])
    return start, resized, soft


def run_sharp(_game, server, log):
    """The match screen on a phone's viewport (412x915 CSS px) in browsers of device scale
    factors 2, 2.625 and 2.75: the drawing buffer has the device pixels of the canvas's box,
    touches land where they are made, and the board's edges are as sharp at the fractional
    ratios as at 2 (a buffer a pixel off is stretched over the box, and every edge blurs)."""
    soft = {}
    for ratio in SHARP_RATIOS:
        browser = web_page.Browser(device_scale=ratio)
        try:
            start, resized, soft[ratio] = sharpness_at(web_page.Game(browser), server, ratio)
        finally:
            browser.close()
        log(f"at {ratio}: buffers of {start['buffer']} px on {start['device']} device px, then "
            f"{resized['buffer']} on {resized['device']}; soft pixels per edge crossing "
            f"{soft[ratio]['v']:.2f} across vertical lines, {soft[ratio]['h']:.2f} across "
            "horizontal ones")
        check_canvas_fits(start, f"at {ratio}")
        check_canvas_fits(resized, f"at {ratio}, on the shorter viewport,")
    reference = soft[SHARP_REFERENCE]
    for ratio, found in soft.items():
        for direction, name in (("v", "vertical"), ("h", "horizontal")):
            check(found[direction] <= reference[direction] + SOFT_TOLERANCE,
                  f"at {ratio} the {name} edges have {found[direction]:.2f} soft pixels per "
                  f"crossing, at {SHARP_REFERENCE} {reference[direction]:.2f}")


def stored_file(game, name):
    """A file as the browser's storage holds it, for messages: never hides the first failure."""
    try:
        text = game.stored_file(name)
        return "<none>" if text is None else text
    except Exception as e:
        return f"<{e}>"


def save_failure(game, out, label):
    os.makedirs(out, exist_ok=True)
    stem = os.path.join(out, f"failure-{label}")
    saved = []
    try:
        game.driver.save_screenshot(stem + ".png")
        saved.append(stem + ".png")
        with open(stem + "-tree.json", "w", encoding="utf-8") as f:
            json.dump(game.dump(), f, indent=1)
        saved.append(stem + "-tree.json")
    except Exception as e:
        print(f"  (could not save the page: {e})", file=sys.stderr)
    with open(stem + "-console.txt", "w", encoding="utf-8") as f:
        f.write("\n".join(game.browser.console()) + "\n")
    saved.append(stem + "-console.txt")
    return saved


def desktop_backup(folder):
    """A backup made by the desktop build as a player makes one: a data folder with EASY 1 and 2
    solved and EASY 3 unfinished, the settings' Back up progress tapped. Its path."""
    import subprocess
    home = os.path.join(folder, "home")
    data = os.path.join(folder, "data")
    os.makedirs(os.path.join(home, "Documents"), exist_ok=True)
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "save_finished.txt"), "w", encoding="utf-8") as f:
        f.write("1;1;100;;;\n1;2;120;;;\n")
    with open(os.path.join(web_page.ROOT, "assets", "boards", "boards_easy.txt"),
              encoding="utf-8") as f:
        cells = sum(c.isdigit() for c in f.read().splitlines()[2].split(";")[3])
    with open(os.path.join(data, "save_ongoing.txt"), "w", encoding="utf-8") as f:
        f.write("1;3;60;5" + "0" * (cells - 1) + ";" + ",".join(["0"] * cells) + ";;;\n")
    script = os.path.join(folder, "backup.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("wait 1\ntap ButtonSettings\nwait 0.5\ntap ButtonBackUp\nwait 0.5\nquit\n")
    game = os.path.join(web_page.ROOT, "build", "release", "src", "pexilo")
    check(os.path.isfile(game), f"{game} is missing: build the release build first")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    env.pop("PEXILO_ANALYTICS_URL", None)
    run = subprocess.run([game, "--headless", "--assets", os.path.join(web_page.ROOT, "assets"),
                          "--data-dir", data, "--script", script],
                         env=env, capture_output=True, text=True)
    check(run.returncode == 0, f"the desktop build could not back up: {run.stdout}{run.stderr}")
    made = [name for name in os.listdir(os.path.join(home, "Documents"))
            if name.startswith("pexilo-backup-")]
    check(len(made) == 1, f"the desktop build wrote {made!r} into its documents folder")
    return os.path.join(home, "Documents", made[0])


def choose_file(game, path):
    """The player picks PATH in the page's file picker."""
    driver = game.driver
    root = driver.execute_cdp_cmd("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
    node = driver.execute_cdp_cmd("DOM.querySelector",
                                  {"nodeId": root, "selector": "#pexilo-file"})["nodeId"]
    check(node != 0, "the page has no file picker")
    driver.execute_cdp_cmd("DOM.setFileInputFiles", {"nodeId": node, "files": [path]})


def run_restore(game, server, log):
    """A backup made by the desktop build, restored in the browser: the same stars, best times
    and unfinished board; backing up in the browser downloads a backup."""
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        backup = desktop_backup(folder)
        log(f"the desktop build backed up to {os.path.basename(backup)}")
        game.open(server.url)
        tree = game.dump()
        game.tap("ButtonSettings", tree)
        game.wait_active("Canvas/Panels/PanelSettings")
        choose_file(game, backup)
        tree = game.wait_active("Canvas/Panels/PanelRestore")
        offer = text_of(find(tree, "Canvas/Panels/PanelRestore/TextRestoreOffer"))
        check("2 best times" in offer and "1 unfinished puzzle" in offer,
              f"the restore panel says {offer!r}")
        before = stored_file(game, "save_finished.txt")
        check("1;1;100" not in (before or ""),
              f"the browser wrote the backup before the player said yes: {before!r}")
        game.tap("Canvas/Panels/PanelRestore/ButtonRestoreConfirm", tree)
        wait_toast(game, "TextNoticeRestoreDone")
        log("restored after the player's yes")
        game.wait(f"best times stored", lambda t: stored_file(game, "save_finished.txt") ==
                  "1;1;100;;;\n1;2;120;;;\n")
        tree = open_board(game)
        for board, seconds in ((1, 100), (2, 120)):
            check(find(tree, f"BoardElem_{board}/Tile/SolvedStar")["activeInHierarchy"],
                  f"board {board} shows no star after the restore")
            best = text_of(find(tree, f"BoardElem_{board}/Tile/BestTime"))
            check(best.endswith(f"{seconds // 60:02d}:{seconds % 60:02d}"),
                  f"board {board}'s best time reads {best!r}")
        check(find(tree, "BoardElem_3/Tile/Unsolved")["activeInHierarchy"],
              "board 3 does not say 'In progress' after the restore")
        log("the same stars, best times and unfinished board as the desktop's")

        game.tap("ButtonReturn", tree)
        tree = game.wait_scene("SceneMainMenu")
        game.js("window.pexiloDownloads = [];"
                "HTMLAnchorElement.prototype.click = function () {"
                "  window.pexiloDownloads.push(this.download); };")
        game.tap("ButtonSettings", tree)
        tree = game.wait_active("Canvas/Panels/PanelSettings")
        game.tap("Canvas/Panels/PanelSettings/ButtonBackUp", tree)
        downloads = game.js("return window.pexiloDownloads;")
        check(len(downloads) == 1 and downloads[0].startswith("pexilo-backup-"),
              f"backing up in the browser downloaded {downloads!r}")
        log(f"backing up in the browser downloads {downloads[0]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=web_page.WEB_BUILD)
    parser.add_argument("--out", default=os.path.join(web_page.ROOT, "build", "web-test"))
    parser.add_argument("--only", action="append", metavar="SCENARIO",
                        help="run this scenario (road, full storage, ..., kills); repeatable")
    args = parser.parse_args()

    start = time.monotonic()
    stage = ["start"]

    def log(what):
        stage[0] = what
        print(f"[{time.monotonic() - start:5.1f} s] {what}", flush=True)

    failures = []
    game = None

    def fail(message):
        failures.append(message)
        print(f"FAILED after '{stage[0]}': {message}", file=sys.stderr)
        if game is not None:
            label = f"{len(failures)}-" + time.strftime("%Y%m%d-%H%M%S")
            for path in save_failure(game, args.out, label):
                print(f"  saved {path}", file=sys.stderr)

    # Each on a browser of its own (none: the scenario starts its own) and a server of its own,
    # as the road stops its server to play offline.
    scenarios = [
        ("road", {}, lambda game, server: run(game, server, log, fail)),
        ("full storage", {}, lambda game, server: run_full_storage(game, server, log)),
        ("blocked storage", {"prefs": {"profile.default_content_setting_values.cookies": 2}},
         lambda game, server: run_blocked_storage(game, server, log)),
        ("private window", {"extra_flags": ["--incognito"]},
         lambda game, server: run_private(game, server, log)),
        ("two tabs", {}, lambda game, server: run_two_tabs(game, server, log)),
        ("german", {"extra_flags": ["--accept-lang=de-DE"]},
         lambda game, server: run_german(game, server, log)),
        ("japanese", {}, lambda game, server: run_japanese(game, server, log)),
        ("japanese offline", {}, lambda game, server: run_japanese_offline(game, server, log)),
        ("kills", None, lambda game, server: run_kills(game, server, log)),
        ("sharp", None, lambda game, server: run_sharp(game, server, log)),
        ("new build", {}, lambda game, server: run_new_build(game, server, log)),
        ("restore", {}, lambda game, server: run_restore(game, server, log)),
    ]
    unknown = set(args.only or []) - {name for name, _, _ in scenarios}
    if unknown:
        parser.error(f"no scenario {', '.join(sorted(unknown))}")
    for name, options, scenario in scenarios:
        if args.only and name not in args.only:
            continue
        stage[0] = name
        game = browser = server = None
        try:
            server = web_page.Server(args.build)
            if options is not None:
                browser = web_page.Browser(**options)
                game = web_page.Game(browser)
            scenario(game, server)
        except Exception as e:  # every failure, including the driver's, ends in one report
            fail(f"{name}: {type(e).__name__}: {e}")
        finally:
            if browser is not None:
                browser.close()
            if server is not None:
                server.stop()
    if failures:
        print(f"browser test FAILED: {len(failures)} failure(s)", file=sys.stderr)
        return 1
    print(f"browser test passed in {time.monotonic() - start:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
