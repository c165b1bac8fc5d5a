#!/usr/bin/python3
"""The web build in headless Chromium on an emulated phone, driven by real touch events.

A new player's road: main menu, EASY, board 1, a digit in a cell; a reload keeps it (the
tile says "In progress" and the cell still holds the digit); the board solved by touch earns
its star; and with the server gone the game still starts from the service worker's cache,
with its saves.

tests/web/browser_test.py [--build build/web] [--out build/web-test]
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
    tree = game.wait_scene("SceneSelectBoards")
    return tree


def check_in_progress(game, tree, cells_with_digits, how):
    """Board selection after a reload: the tile says "In progress"; the board keeps its digits."""
    check(find(tree, tile("Unsolved"))["activeInHierarchy"],
          f"after {how} board {BOARD}'s tile does not say 'In progress' "
          f"(stored ongoing matches: {stored_file(game, 'save_ongoing.txt')!r})")
    check(not find(tree, tile("SolvedStar"))["activeInHierarchy"],
          f"board {BOARD} shows a star before it is solved")
    game.tap(f"BoardElem_{BOARD}", tree)
    tree = game.wait_scene("SceneMatch")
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
    game.tap("ButtonEasy", tree)
    game.wait_scene("SceneSelectBoards")
    game.tap(f"BoardElem_{BOARD}")
    tree = game.wait_scene("SceneMatch")
    write_digit(game, tree, *cells[0])
    log(f"wrote {cells[0][1]} in {cells[0][0]}")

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
        tree = game.wait_scene("SceneMatch")

    # Leaving the match saves it; a reload after that keeps it.
    for cell, digit in cells[kept:2]:
        write_digit(game, tree, cell, digit)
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
    game.wait_scene("SceneSelectBoards")
    game.wait(f"board {BOARD} stored in the browser's storage",
              lambda _: stored_file(game, "save_ongoing.txt").startswith(f"1;{BOARD};"))
    game.reload()
    tree = check_in_progress(game, open_board(game), cells[:2], "leaving the match and a reload")
    log("leaving the match and a reload kept both digits")

    for cell, digit in cells[2:]:
        write_digit(game, tree, cell, digit)
    log(f"solved board {BOARD} ({len(cells)} cells)")
    # The match-end animation, then board selection with the star.
    game.wait_scene("SceneSelectBoards", timeout=15)
    game.wait_active(tile("SolvedStar"), True, timeout=10)
    log("star on the tile")

    # Offline: the service worker holds the whole build after the first visit.
    missing = game.driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "navigator.serviceWorker.ready"
        ".then(() => caches.keys())"
        ".then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()))))"
        ".then((lists) => { var urls = [].concat(...lists).map((r) => r.url);"
        "  done(['index.html', 'pexilo.js', 'pexilo.wasm', 'pexilo.data']"
        "       .filter((f) => !urls.some((u) => u.endsWith('/' + f)))); })"
        ".catch((e) => done(['error: ' + e]));")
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


def stored_file(game, name):
    """A file of the game's data folder as the browser's storage holds it (for messages)."""
    try:
        return game.driver.execute_async_script(
            "var name = arguments[0], done = arguments[arguments.length - 1];"
            "var open = indexedDB.open('/data');"
            "open.onerror = () => done('<no storage>');"
            "open.onsuccess = () => { try {"
            "  var get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA')"
            "                       .get('/data/' + name);"
            "  get.onsuccess = () => done(get.result && get.result.contents"
            "      ? new TextDecoder().decode(get.result.contents) : '<none>');"
            "  get.onerror = () => done('<unreadable>');"
            "} catch (e) { done('<' + e + '>'); } };", name)
    except Exception as e:  # only for a message: never hide the first failure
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


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=web_page.WEB_BUILD)
    parser.add_argument("--out", default=os.path.join(web_page.ROOT, "build", "web-test"))
    args = parser.parse_args()

    start = time.monotonic()
    stage = ["start"]

    def log(what):
        stage[0] = what
        print(f"[{time.monotonic() - start:5.1f} s] {what}", flush=True)

    server = browser = game = None
    failures = []

    def fail(message):
        failures.append(message)
        print(f"FAILED after '{stage[0]}': {message}", file=sys.stderr)
        if game is not None:
            label = f"{len(failures)}-" + time.strftime("%Y%m%d-%H%M%S")
            for path in save_failure(game, args.out, label):
                print(f"  saved {path}", file=sys.stderr)

    try:
        server = web_page.Server(args.build)
        browser = web_page.Browser()
        game = web_page.Game(browser)
        run(game, server, log, fail)
    except Exception as e:  # every failure, including the driver's, ends in one report
        fail(f"{type(e).__name__}: {e}")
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
