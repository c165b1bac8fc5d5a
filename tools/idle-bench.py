#!/usr/bin/python3
"""What each screen costs while the player only looks at it, and while it is busy.

tools/idle-bench.py [--seconds 20] [--size 540x960] [--tree DIR] [--only desktop|web]

For each screen (the main menu, board selection, the match with its clock running, the match
paused, the tutorial once its example rests) the game sits idle for --seconds, then is kept
busy for as long: the match by a key press every 0.1 s (the selection moving), the tutorial by
its example playing (measured before it rests), every other screen by the pointer moving over
it each 1/60 s. For each stretch: CPU seconds per minute and frames drawn per second,
- desktop: the release build in a window (under Xvfb when no display is set) at --size, CPU
  of the game's process with all its threads (Mesa's GL among them), frames from its --stats
  counters (SIGUSR1 prints them);
- web: the web build in headless Chromium (an emulated phone), CPU of the whole browser
  process tree, frames from the page's statistics (?stats).
The busy match also gives the time from a press to the frame that shows it (mean, p99).
--tree: another checkout whose build/release and build/web to measure instead (a build from
before a change, for figures side by side).
Needs xdotool and Xvfb for the desktop, chromium, chromium-driver and python3-selenium for the
web.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import web_page
from web_page import ROOT

CLK_TCK = os.sysconf("SC_CLK_TCK")
SCREENS = ["main menu", "board selection", "match, clock running", "match, paused",
           "tutorial, example resting"]


def cpu_seconds(pids):
    """User and system CPU seconds of PIDS (each with all its threads) so far."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass  # a process that ended meanwhile
    return total / CLK_TCK


def screen_point(tree, name, width, height):
    """The window point (pixels from the top left) of the centre of NAME in a UI dump."""
    obj = web_page.find(tree, name)
    x, y, w, h = obj["rect"]
    canvas_w, canvas_h = tree["canvas"]
    return (round((x + w / 2) * width / canvas_w),
            round((canvas_h - y - h / 2) * height / canvas_h))


class Build:
    """A build of the game being measured: the road through the screens, the measures, and
    what keeps a screen busy. A build starts the game (start), taps objects by name and waits
    for what they open (tap), and gives its processes (pids), its counters (counts: frames
    drawn, presses and the press-to-frame mean and p99 so far) and its input (move_pointer,
    press_key)."""

    def measure(self, seconds, busy=None):
        """(CPU s per minute, frames drawn per second) over SECONDS, BUSY() called meanwhile."""
        before = self.counts()["drawn"]
        pids = self.pids()
        cpu0, t0 = cpu_seconds(pids), time.monotonic()
        while time.monotonic() - t0 < seconds:
            if busy:
                busy()
            else:
                time.sleep(0.2)
        cpu1, t1 = cpu_seconds(pids), time.monotonic()
        drawn = self.counts()["drawn"]
        return (cpu1 - cpu0) * 60.0 / (t1 - t0), (drawn - before) / (t1 - t0)

    def pointer_busy(self):
        """The pointer moving over the screen each 1/60 s."""
        step = [0]

        def move():
            step[0] += 1
            self.move_pointer(20 + step[0] % 200)
            time.sleep(1 / 60)
        return move

    def keys_busy(self):
        """A key every 0.1 s: the selection moving right four times, then left four times."""
        step = [0]

        def press():
            step[0] += 1
            self.press_key(step[0] % 8 < 4)
            time.sleep(0.1)
        return press

    def run(self, seconds):
        rows = {}
        self.start()
        rows["main menu"] = (self.measure(seconds), self.measure(seconds, self.pointer_busy()))
        self.tap("ButtonEasy")
        rows["board selection"] = (self.measure(seconds),
                                   self.measure(seconds, self.pointer_busy()))
        self.tap("BoardElem_1")
        time.sleep(8.0)  # the selection ring settles
        idle = self.measure(seconds)
        presses0 = self.counts()["presses"]
        busy = self.measure(seconds, self.keys_busy())
        after = self.counts()
        rows["match, clock running"] = (idle, busy)
        latency = (after["mean"], after["p99"], after["presses"] - presses0)
        self.tap("ButtonPause")
        rows["match, paused"] = (self.measure(seconds), self.measure(seconds,
                                                                     self.pointer_busy()))
        self.start()
        self.tap("ButtonHowToPlay")
        self.tap("ButtonPageNext")  # the first page's board is still; the second's plays
        playing = self.measure(min(seconds, 8.0))
        time.sleep(40.0)  # three plays of the example, then it rests
        rows["tutorial, example resting"] = (self.measure(seconds), playing)
        return rows, latency


class Desktop(Build):
    """The release build in a window, driven by xdotool at the points a headless run of the same
    size dumps."""

    ROAD = [("ButtonEasy", "SceneSelectBoards"), ("BoardElem_1", "SceneMatch"),
            ("ButtonPause", None)]
    TUTORIAL_ROAD = [("ButtonHowToPlay", "SceneTutorial"), ("ButtonPageNext", None)]

    def __init__(self, tree, width, height):
        self.game = os.path.join(tree, "build", "release", "src", "pexilo")
        self.assets = os.path.join(tree, "assets")
        self.width, self.height = width, height
        self.work = tempfile.mkdtemp(prefix="pexilo-idle-")
        self.xvfb = None
        self.env = {k: v for k, v in os.environ.items() if k != "PEXILO_ANALYTICS_URL"}
        if not self.env.get("DISPLAY"):
            display = ":%d" % (90 + os.getpid() % 50)
            self.xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x2400x24"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.env["DISPLAY"] = display
            time.sleep(1.0)
        self.points = self.road_points()
        self.process = None

    def close(self):
        self.quit()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def dumps(self, road):
        """The UI trees at the start and after each tap of ROAD ((name, scene) pairs), from a
        headless run of the same size."""
        lines = ["wait 1", f"dump {self.work}/0.json"]
        for i, (name, scene) in enumerate(road):
            lines += [f"tap {name}", "wait 1"] + ([f"expect-scene {scene}"] if scene else [])
            lines.append(f"dump {self.work}/{i + 1}.json")
        lines.append("quit")
        script = os.path.join(self.work, "road.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        data = os.path.join(self.work, "road-data-%d" % time.monotonic_ns())
        run = subprocess.run([self.game, "--headless", "--window", f"{self.width}x{self.height}",
                              "--assets", self.assets, "--data-dir", data, "--script", script],
                             env=self.env, capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"the road's headless run failed:\n{run.stdout}{run.stderr}")
        trees = []
        for i in range(len(road) + 1):
            with open(os.path.join(self.work, f"{i}.json"), encoding="utf-8") as f:
                trees.append(json.load(f))
        return trees

    def road_points(self):
        """Where each tap of the roads lands, in window pixels."""
        points = {}
        for road in (self.ROAD, self.TUTORIAL_ROAD):
            trees = self.dumps(road)
            for i, (name, _) in enumerate(road):
                points[name] = screen_point(trees[i], name, self.width, self.height)
        return points

    def start(self):
        self.quit()
        data = os.path.join(self.work, "data-%d" % time.monotonic_ns())
        self.process = subprocess.Popen(
            [self.game, "--stats", "--window", f"{self.width}x{self.height}", "--assets",
             self.assets, "--data-dir", data], env=self.env, stdout=subprocess.PIPE, text=True)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                str(self.process.pid)], env=self.env, capture_output=True,
                               text=True, timeout=30)
        self.window = found.stdout.split()[0]
        time.sleep(3.0)

    def quit(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def tap(self, name):
        x, y = self.points[name]
        self.xdo("mousemove", "--window", self.window, str(x), str(y), "click", "1")
        time.sleep(1.5)

    def pids(self):
        return [self.process.pid]

    def move_pointer(self, x):
        self.xdo("mousemove", "--window", self.window, str(x + 20), str(self.height // 2))

    def press_key(self, right):
        self.xdo("key", "--window", self.window, "Right" if right else "Left")

    def counts(self):
        """The game's --stats counters so far (SIGUSR1 prints them)."""
        self.process.send_signal(signal.SIGUSR1)
        drawn = None
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("the game ended before it printed its counters")
            m = re.match(r"frames \d+ \(drawn (\d+)", line)
            if m:
                drawn = int(m.group(1))
            m = re.match(r"input to frame mean ([\d.]+) ms p99 ([\d.]+) ms \((\d+) presses",
                         line)
            if m and drawn is not None:
                return {"drawn": drawn, "mean": float(m.group(1)), "p99": float(m.group(2)),
                        "presses": int(m.group(3))}


class Web(Build):
    """The web build in headless Chromium."""

    # What each tap opens, waited for before the screen is measured.
    OPENS = {"ButtonEasy": "wait_board_selection", "BoardElem_1": "wait_match"}

    def __init__(self, tree):
        self.server = web_page.Server(os.path.join(tree, "build", "web"))
        self.browser = None

    def close(self):
        if self.browser:
            self.browser.close()
        self.server.stop()

    def start(self):
        if self.browser:
            self.browser.close()
        self.browser = web_page.Browser()
        self.game = web_page.Game(self.browser)
        self.game.open(self.server.url + "?stats", timeout=120)
        time.sleep(3.0)

    def tap(self, name):
        self.game.tap(name)
        if name in self.OPENS:
            getattr(self.game, self.OPENS[name])()
        elif name == "ButtonHowToPlay":
            self.game.wait_scene("SceneTutorial")
        time.sleep(1.5)

    def pids(self):
        return self.browser.processes()

    def counts(self):
        s = self.game.stats()
        return {"drawn": s["framesDrawn"], "presses": s.get("presses", 0),
                "mean": s.get("inputToFrameMean"), "p99": s.get("inputToFrameP99")}

    def move_pointer(self, x):
        self.browser.driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                                            {"type": "mouseMoved", "x": x, "y": 400})

    def press_key(self, right):
        key, code = ("ArrowRight", 39) if right else ("ArrowLeft", 37)
        for kind in ("rawKeyDown", "keyUp"):
            self.browser.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": key, "code": key, "windowsVirtualKeyCode": code})


def report(title, rows, latency):
    print(f"\n{title}")
    print(f"{'screen':28} {'idle CPU s/min':>15} {'idle frames/s':>14} "
          f"{'busy CPU s/min':>15} {'busy frames/s':>14}")
    for screen in SCREENS:
        (ic, iframes), (bc, bframes) = rows[screen]
        print(f"{screen:28} {ic:15.2f} {iframes:14.1f} {bc:15.2f} {bframes:14.1f}")
    mean, p99, presses = latency
    if mean is not None and presses:
        print(f"press to frame (busy match, {presses} presses): mean {mean:.1f} ms, "
              f"p99 {p99:.1f} ms (over the whole run)")
    print("busy: the match by a key every 0.1 s, the tutorial while its example plays, the "
          "other screens by the pointer moving each 1/60 s")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--tree", default=ROOT)
    parser.add_argument("--only", choices=("desktop", "web"))
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    tree = os.path.abspath(args.tree)
    if args.only != "web":
        desktop = Desktop(tree, width, height)
        try:
            report(f"desktop build, window {args.size} ({tree})", *desktop.run(args.seconds))
        finally:
            desktop.close()
    if args.only != "desktop":
        web = Web(tree)
        try:
            report(f"web build, headless Chromium, whole browser ({tree})",
                   *web.run(args.seconds))
        finally:
            web.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
