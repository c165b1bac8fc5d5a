"""Drives the web build in headless Chromium: the local server, a fresh browser profile (or
one kept for a restart, and a kill of the whole browser), the game's UI tree, real touches
through the DevTools protocol, and the game's files in the browser's storage.

Shared by tests/web/browser_test.py, tools/web-screens.py, tools/web-bench.py and
tools/web-kill.py. Needs
Debian's chromium, chromium-driver and python3-selenium (run with /usr/bin/python3).
"""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEB_BUILD = os.path.join(ROOT, "build", "web")

# A phone: the viewport in CSS pixels and the device pixel ratio.
PHONE = {"width": 412, "height": 915, "pixelRatio": 2.625, "touch": True}


class PageError(Exception):
    """The page did not do what was expected; the message says what and what it did."""


def find_program(setting, names):
    """A program from the environment variable SETTING, or the first of NAMES on the PATH."""
    chosen = os.environ.get(setting)
    if chosen:
        if not os.access(chosen, os.X_OK):
            raise PageError(f"{setting}={chosen} is not an executable program")
        return chosen
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise PageError(f"none of {', '.join(names)} is on the PATH (or set {setting}); "
                    "install Debian's chromium and chromium-driver")


class Server:
    """tools/serve-web.py on a free port, as a child process; MBITS: its answers at that
    speed."""

    def __init__(self, directory=WEB_BUILD, port=0, mbits=None):
        self.directory = directory
        self.mbits = mbits
        for name in ("index.html", "pexilo.js", "pexilo.wasm", "pexilo.data", "sw.js"):
            if not os.path.isfile(os.path.join(directory, name)):
                raise PageError(f"{directory}/{name} is missing: build the web build first "
                                "(tools/web-deps.sh, cmake --preset web, "
                                "cmake --build --preset web)")
        self.start(port)

    def start(self, port):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tools", "serve-web.py"), "--port", str(port),
             "--dir", self.directory, *(["--mbits", str(self.mbits)] if self.mbits else [])],
            stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://"):
            self.stop()
            raise PageError(f"the server did not print its address (got {self.url!r})")
        self.port = int(self.url.rstrip("/").rsplit(":", 1)[1])

    def start_again(self):
        """After stop(): the server again on the same port, so that the origin stays."""
        self.start(self.port)

    def answers(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                return True
        except OSError:
            return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Browser:
    """Headless Chromium through chromedriver, on a new, empty profile, or on PROFILE (a
    folder kept after close, for a restart on the same browser storage). PREFS go into the
    profile's preferences (content settings such as blocked site data).

    DEVICE_SCALE: the browser's own device scale factor in place of METRICS' pixelRatio. A
    phone's browser lays the page out in device pixels, as Chromium does at its own scale;
    the emulated ratio lays it out in CSS pixels and scales the drawn page afterwards, a
    WebGL canvas's layer sized in whole CSS pixels, so that at a fractional ratio the canvas
    is resampled whatever its drawing buffer."""

    def __init__(self, metrics=PHONE, extra_flags=(), profile=None, prefs=None,
                 device_scale=None):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        if device_scale is not None:
            metrics = dict(metrics, pixelRatio=0)  # 0: the browser's own
            extra_flags = [*extra_flags, f"--force-device-scale-factor={device_scale}"]
        self.owns_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="pexilo-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = find_program("PEXILO_CHROMIUM", ["chromium", "chromium-browser",
                                                                   "google-chrome"])
        flags = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={self.profile}",
                 "--enable-precise-memory-info", *extra_flags]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        for flag in flags:
            options.add_argument(flag)
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": metrics})
        if prefs:
            options.add_experimental_option("prefs", prefs)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(find_program("PEXILO_CHROMEDRIVER", ["chromedriver"]))
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except Exception:
            if self.owns_profile:
                shutil.rmtree(self.profile, ignore_errors=True)
            raise
        self.driver.set_script_timeout(30)
        self.killed = False

    def close(self):
        try:
            if not self.killed:
                self.driver.quit()
        finally:
            if self.owns_profile:
                shutil.rmtree(self.profile, ignore_errors=True)

    def processes(self):
        """The browser's processes, the browser itself first (chromedriver's descendants)."""
        parents = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat", encoding="utf-8") as f:
                        # pid (name) state ppid ...: the name may hold spaces and parentheses.
                        ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                except (OSError, IndexError, ValueError):
                    continue
                parents.setdefault(ppid, []).append(int(entry))
        found, queue = [], [self.driver.service.process.pid]
        while queue:
            children = sorted(parents.get(queue.pop(0), []))
            found += children
            queue += children
        return found

    def kill(self, pids=None):
        """SIGKILL to every process of the browser at once (PIDS: the list processes() gave
        just before, so that nothing is spent looking), as a crash or the system ends it;
        then to chromedriver. The profile stays as the kill left it."""
        self.killed = True
        for _ in range(2):  # the second pass catches a process started meanwhile
            for pid in pids if pids is not None else self.processes():
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            pids = None
        chromedriver = self.driver.service.process
        chromedriver.kill()
        chromedriver.wait()

    def console(self):
        """The page's console lines since the last call."""
        try:
            return [entry["message"] for entry in self.driver.get_log("browser")]
        except Exception:  # a driver without the log endpoint
            return []


class Game:
    """The game on a page: its UI tree, waits on it, and touches at its objects."""

    def __init__(self, browser):
        self.browser = browser
        self.driver = browser.driver
        self.box = None  # the canvas on the page, CSS pixels: left, top, width, height

    def open(self, url, timeout=30):
        self.driver.get(url)
        self.box = None
        return self.wait_scene("SceneMainMenu", timeout)

    def reload(self, timeout=30):
        self.driver.refresh()
        self.box = None
        return self.wait_scene("SceneMainMenu", timeout)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def dump(self):
        """The UI tree: {'scene', 'canvas', 'objects'}; {} before the game has started."""
        text = self.js("return (window.Module && Module.pexiloRunning && Module._pexilo_web_dump)"
                       " ? Module.UTF8ToString(Module._pexilo_web_dump()) : '{}';")
        return json.loads(text)

    def page_names(self):
        """How the page names itself: {'lang', 'title', 'manifest' (the manifest link's href),
        'manifestFields' (that manifest as the page fetches it, or {'error': ...})}."""
        return self.driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "var link = document.querySelector('link[rel=\"manifest\"]');"
            "var names = {lang: document.documentElement.lang, title: document.title,"
            "             manifest: link ? link.getAttribute('href') : null};"
            "if (!link) { names.manifestFields = {error: 'no manifest link'}; return done(names); }"
            "fetch(link.href).then((r) => r.ok ? r.json() : {error: 'HTTP ' + r.status})"
            "  .catch((e) => ({error: '' + e}))"
            "  .then((fields) => { names.manifestFields = fields; done(names); });")

    def stats(self):
        return json.loads(self.js("return Module.UTF8ToString(Module._pexilo_web_stats());"))

    def frames(self, count=2):
        """Returns after COUNT of the browser's animation frames, each a frame of the game."""
        self.driver.execute_async_script(
            "var n = arguments[0], done = arguments[arguments.length - 1];"
            "function step() { if (--n <= 0) { done(); } else { requestAnimationFrame(step); } }"
            "requestAnimationFrame(step);", count)

    def record_fetches(self):
        """From the next page on, every page of this browser logs its fetch() calls in
        window.pexiloFetches: {url, outcome} (the HTTP status, or the error), in order."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": (
            "window.pexiloFetches = []; var pexiloFetch = window.fetch;"
            "window.fetch = function (input) {"
            "  var entry = {url: new URL(String(input && input.url || input), location.href).href,"
            "               outcome: 'pending'};"
            "  window.pexiloFetches.push(entry);"
            "  return pexiloFetch.apply(this, arguments).then("
            "      (r) => { entry.outcome = r.status; return r; },"
            "      (e) => { entry.outcome = 'error: ' + e; throw e; }); };")})

    def fetches(self, part=""):
        """The fetches this page made (record_fetches) whose address contains PART."""
        found = self.js("return window.pexiloFetches || null;")
        if found is None:
            raise PageError("the page logs no fetches: record_fetches() before it was opened")
        return [f for f in found if part in f["url"]]

    def cached(self, cache_name, part=""):
        """The addresses a cache of the page's origin holds that contain PART."""
        return self.driver.execute_async_script(
            "var name = arguments[0], part = arguments[1], done = arguments[2];"
            "caches.has(name).then((has) => has ? caches.open(name).then((c) => c.keys())"
            "                                   : []).then("
            "  (keys) => done(keys.map((r) => r.url).filter((u) => u.includes(part))),"
            "  (e) => done(['error: ' + e]));", cache_name, part)

    def screenshot(self):
        """The page as drawn now, as a PIL image in the device's pixels."""
        from PIL import Image
        import io
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def pixels_of(self, tree, name, image=None):
        """The part of the page's screenshot (IMAGE, or one taken now) that NAME covers."""
        image = image or self.screenshot()
        x, y, w, h = find(tree, name)["rect"]
        canvas_w, canvas_h = tree["canvas"]
        sx, sy = image.width / canvas_w, image.height / canvas_h
        return image.crop((round(x * sx), round((canvas_h - y - h) * sy),
                           round((x + w) * sx), round((canvas_h - y) * sy)))

    def stored_file(self, name):
        """A file of the game's data folder as the browser's storage holds it: its text, or
        None when the storage has no such file. The storage is emscripten's IDBFS layout:
        the database '/data', the store 'FILE_DATA', the key '/data/NAME'."""
        found = self.driver.execute_async_script(
            "var name = arguments[0], done = arguments[arguments.length - 1];"
            "var open = indexedDB.open('/data');"
            "open.onerror = (e) => { e.preventDefault(); done({error: 'no storage: ' + open.error}); };"
            "open.onsuccess = () => { var db = open.result; try {"
            "  var get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/' + name);"
            "  get.onsuccess = () => { db.close(); done({text: get.result && get.result.contents"
            "      ? new TextDecoder().decode(get.result.contents) : null}); };"
            "  get.onerror = () => { db.close(); done({error: 'unreadable: ' + get.error}); };"
            "} catch (e) { db.close(); done({error: '' + e}); } };", name)
        if "error" in found:
            raise PageError(f"the browser's storage cannot be read: {found['error']}")
        return found["text"]

    def wait(self, what, condition, timeout=10):
        """Polls CONDITION(tree) until it returns something true; PageError after TIMEOUT."""
        deadline = time.monotonic() + timeout
        tree = {}
        while True:
            tree = self.dump()
            result = condition(tree) if tree else None
            if result:
                return tree
            if time.monotonic() > deadline:
                raise PageError(f"after {timeout} s still not {what} (scene "
                                f"{tree.get('scene', '<game not started>')})")
            time.sleep(0.05)

    def wait_scene(self, scene, timeout=10):
        return self.wait(f"on {scene}", lambda tree: tree.get("scene") == scene, timeout)

    def wait_board_selection(self, timeout=10):
        """Board selection with its tiles: they are laid out a moment after the scene starts."""
        return self.wait("board selection with its tiles",
                         lambda tree: tree.get("scene") == "SceneSelectBoards" and
                         find(tree, "BoardElem_1/Tile/BoardNum", required=False) is not None,
                         timeout)

    def wait_match(self, timeout=10):
        """The match screen with its board: the cells are built a moment after the scene starts."""
        return self.wait("the match screen with its board",
                         lambda tree: tree.get("scene") == "SceneMatch" and
                         any("/GridFg/PSq_" in o.get("path", "") for o in tree.get("objects", [])),
                         timeout)

    def wait_active(self, name, active=True, timeout=10):
        return self.wait(f"{name} active={active}",
                         lambda tree: find(tree, name, required=False) is not None and
                         find(tree, name)["activeInHierarchy"] == active, timeout)

    def wait_text(self, name, text, timeout=10):
        return self.wait(f"{name} showing {text!r}",
                         lambda tree: find(tree, name, required=False) is not None and
                         text_of(find(tree, name)) == text, timeout)

    def screen_point(self, tree, name):
        """The CSS pixel point of the centre of NAME on the page."""
        obj = find(tree, name)
        if not obj["activeInHierarchy"]:
            raise PageError(f"{obj['path']} is hidden: it cannot be tapped")
        x, y, w, h = obj["rect"]
        canvas_w, canvas_h = tree["canvas"]
        if self.box is None:
            self.box = self.js("var r = Module.canvas.getBoundingClientRect();"
                               "return [r.left, r.top, r.width, r.height];")
        box = self.box
        return (box[0] + (x + w / 2) * box[2] / canvas_w,
                box[1] + (canvas_h - y - h / 2) * box[3] / canvas_h)

    def touch(self, x, y, frames_after=1):
        """One finger down at (X, Y) CSS pixels for a frame, then up: real touch events.
        Returns FRAMES_AFTER animation frames after the finger is lifted."""
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        self.frames(2)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchEnd", "touchPoints": []})
        if frames_after > 0:
            self.frames(frames_after)

    def tap(self, name, tree=None, frames_after=1):
        self.touch(*self.screen_point(tree or self.dump(), name), frames_after)

    def key(self, letter, ctrl=False, shift=False):
        """A real key press of LETTER (a to z) as a player makes it: the modifier keys go
        down first and up last, the letter is down for a frame."""
        held = [m for m, on in ((("Control", "ControlLeft", 17, 2), ctrl),
                                (("Shift", "ShiftLeft", 16, 8), shift)) if on]
        modifiers = 0

        def send(kind, key, code, virtual):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "modifiers": modifiers, "key": key, "code": code,
                "windowsVirtualKeyCode": virtual})

        for key, code, virtual, bit in held:
            modifiers |= bit
            send("rawKeyDown", key, code, virtual)
        send("rawKeyDown", letter, "Key" + letter.upper(), ord(letter.upper()))
        self.frames(2)
        send("keyUp", letter, "Key" + letter.upper(), ord(letter.upper()))
        for key, code, virtual, bit in reversed(held):
            modifiers &= ~bit
            send("keyUp", key, code, virtual)
        self.frames(1)


def put_stored_files(driver, files):
    """Writes FILES ({name: text}) into the browser's storage of the page's origin, as
    emscripten's IDBFS stores a file (version 21, the 'timestamp' index, records of
    {timestamp, mode, contents}): a fixture that the game loads at its next start."""
    error = driver.execute_async_script(
        "var files = arguments[0], done = arguments[arguments.length - 1];"
        "var open = indexedDB.open('/data', 21);"
        "open.onupgradeneeded = () => {"
        "  var store = open.result.objectStoreNames.contains('FILE_DATA')"
        "      ? open.transaction.objectStore('FILE_DATA')"
        "      : open.result.createObjectStore('FILE_DATA');"
        "  if (!store.indexNames.contains('timestamp')) {"
        "    store.createIndex('timestamp', 'timestamp', {unique: false}); } };"
        "open.onerror = (e) => { e.preventDefault(); done('' + open.error); };"
        "open.onsuccess = () => { var db = open.result;"
        "  var tx = db.transaction('FILE_DATA', 'readwrite');"
        "  for (var name in files) {"
        "    tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 0o100644,"
        "        contents: new TextEncoder().encode(files[name])}, '/data/' + name); }"
        "  tx.oncomplete = () => { db.close(); done(null); };"
        "  tx.onabort = () => { db.close(); done('' + tx.error); }; };", files)
    if error:
        raise PageError(f"the fixture could not be stored: {error}")


def find(tree, name, required=True):
    """The object at the path NAME, or ending in /NAME; a bare name must be unique."""
    hits = [o for o in tree.get("objects", [])
            if o["path"] == name or o["path"].endswith("/" + name)]
    if len(hits) == 1:
        return hits[0]
    exact = [o for o in hits if o["path"] == name]
    if len(exact) == 1:
        return exact[0]
    if not required and not hits:
        return None
    raise PageError(f"{len(hits)} objects match {name!r} on {tree.get('scene')}"
                    + (": " + ", ".join(o["path"] for o in hits[:5]) if hits else ""))


def text_of(obj):
    for component in obj["components"]:
        if "text" in component:
            return component["text"]
    return None


def ongoing_pen(text, board=1):
    """The pen digits of EASY board BOARD's record in save_ongoing.txt's TEXT, or ''."""
    for line in (text or "").splitlines():
        fields = line.split(";")
        if len(fields) > 3 and fields[0] == "1" and fields[1] == str(board):
            return fields[3]
    return ""


def easy_solution(board):
    """The 100 characters of an EASY board's solution ('x': not a playable cell)."""
    prefix = f"EASY;{board};10;"
    with open(os.path.join(ROOT, "assets", "boards", "boards_easy.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(prefix):
                solution = line[len(prefix):len(prefix) + 100]
                if len(solution) == 100:
                    return solution
    raise PageError(f"EASY board {board} is not in assets/boards/boards_easy.txt")


def cells(solution):
    """(cell object name, digit) of each playable cell, top line first."""
    return [(f"PSq_{i // 10}_{i % 10}", d) for i, d in enumerate(solution) if d != "x"]
