#!/usr/bin/python3
"""Figures of the web build, next to the desktop build's where they compare.

tools/web-bench.py [--loads 5] [--seconds 10] [--build build/web] [--mbits M]
- transfer size: every file of build/web gzip -9 compressed, summed (target 3 MB at most): the
  first load; and the files in its folders (fonts/), fetched only when their language is
  chosen, summed by language;
- first frame: ms from navigation to the first drawn frame in headless Chromium from the local
  server, median of --loads fresh profiles (target 1.5 s at most), and of a reload of each
  (the service worker's cache, the browser's compiled code); --mbits: from a server that
  sends at that speed (tools/serve-web.py --mbits);
- frame time: mean and 99th percentile of update, layout and render per frame, in the browser
  (an emulated phone, WebGL on Chromium's software GPU under --disable-gpu) and in the desktop
  build headless (the software renderer) at the same pixel size, on the same road: main menu,
  EASY board 1, then --seconds on the match screen. The browser's interval between animation
  frames over those seconds is shown too, and the frames the page drew and left undrawn (as
  nothing had changed);
- memory: the wasm memory, the page's JS heap (performance.memory), and the desktop build's
  peak resident memory.
Needs the web build, the release build, chromium, chromium-driver and python3-selenium.
"""
import argparse
import gzip
import os
import re
import statistics
import subprocess
import sys
import tempfile

import web_page
from web_page import ROOT

GAME = os.path.join(ROOT, "build", "release", "src", "pexilo")
MB = 1e6
MIB = 1024 * 1024


def transfer_sizes(folder):
    """(first load, fetched later): (name, bytes, gzip bytes) of the files at the top of
    FOLDER, and of those in its folders by their paths."""
    first, later = [], []
    for top, _, names in os.walk(folder):
        for name in sorted(names):
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                data = f.read()
            row = (os.path.relpath(path, folder), len(data),
                   len(gzip.compress(data, compresslevel=9, mtime=0)))
            (first if top == folder else later).append(row)
    return sorted(first), sorted(later)


def language_of(path):
    """The family a fetched face belongs to: fonts/NotoSansJP-Bold.otf -> NotoSansJP."""
    return os.path.basename(path).split("-")[0]


def first_frames(url, loads):
    """(cold, warm) first-frame times in ms: a fresh profile's first load, then its reload."""
    cold, warm = [], []
    for _ in range(loads):
        browser = web_page.Browser()
        try:
            game = web_page.Game(browser)
            game.open(url + "?stats", timeout=120)
            cold.append(game.stats()["firstFrameMs"])
            game.driver.execute_async_script(
                "var done = arguments[arguments.length - 1];"
                "navigator.serviceWorker.ready.then(() => done());")
            game.reload()
            warm.append(game.stats()["firstFrameMs"])
        finally:
            browser.close()
    return cold, warm


def browser_match(url, seconds):
    """The page's frame statistics after SECONDS on the match screen, the animation frame
    intervals meanwhile, and its memory."""
    browser = web_page.Browser()
    try:
        game = web_page.Game(browser)
        game.open(url + "?stats")
        game.tap("ButtonEasy")
        game.wait_board_selection()
        game.tap("BoardElem_1")
        game.wait_match()
        browser.driver.set_script_timeout(seconds + 30)
        intervals = game.driver.execute_async_script(
            "var end = performance.now() + arguments[0] * 1000, last = null, out = [];"
            "var done = arguments[arguments.length - 1];"
            "function step(t) { if (last !== null) { out.push(t - last); } last = t;"
            "  if (t < end) { requestAnimationFrame(step); } else { done(out); } }"
            "requestAnimationFrame(step);", seconds)
        stats = game.stats()
        stats["scene"] = game.dump()["scene"]
        memory = game.js(
            "var m = performance.memory;"
            "return {wasm: typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength"
            "              : Module.HEAP8 ? Module.HEAP8.length : null,"
            "        jsUsed: m ? m.usedJSHeapSize : null, jsTotal: m ? m.totalJSHeapSize : null,"
            "        canvas: [Module.canvas.width, Module.canvas.height]};")
        return stats, intervals, memory
    finally:
        browser.close()


def desktop_match(width, height, seconds):
    script = ["frames 5", "tap ButtonEasy", "frames 5", "tap BoardElem_1", "frames 5",
              "expect-scene SceneMatch", f"wait {seconds}", "quit"]
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(script) + "\n")
        env = {k: v for k, v in os.environ.items() if k != "PEXILO_ANALYTICS_URL"}
        run = subprocess.run([GAME, "--headless", "--stats", "--window", f"{width}x{height}",
                              "--data-dir", os.path.join(work, "data"), "--script", path],
                             env=env, capture_output=True, text=True)
    if run.returncode != 0:
        raise web_page.PageError(f"the desktop game ended with {run.returncode}:\n{run.stdout}"
                                 f"{run.stderr}")
    out = {"frames": int(re.search(r"^frames (\d+)", run.stdout, re.M).group(1))}
    for part in ("update", "layout", "render"):
        m = re.search(rf"^{part} mean ([\d.]+) ms p99 ([\d.]+) ms", run.stdout, re.M)
        out[f"{part}Mean"], out[f"{part}P99"] = float(m.group(1)), float(m.group(2))
    out["peakMB"] = float(re.search(r"^peak resident memory ([\d.]+) MB", run.stdout,
                                    re.M).group(1))
    return out


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--build", default=web_page.WEB_BUILD, help="the web build to measure")
    parser.add_argument("--mbits", type=float,
                        help="first loads from a server of this many Mbit/s (it sends the "
                        "files uncompressed)")
    args = parser.parse_args()
    if not os.access(GAME, os.X_OK):
        print(f"{GAME} is missing: cmake --preset release && cmake --build --preset release",
              file=sys.stderr)
        return 1

    rows, fetched = transfer_sizes(args.build)
    server = web_page.Server(args.build)
    slow = web_page.Server(args.build, mbits=args.mbits) if args.mbits else None
    try:
        cold, warm = first_frames(slow.url if slow else server.url, args.loads)
        web, intervals, memory = browser_match(server.url, args.seconds)
    except web_page.PageError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        server.stop()
        if slow:
            slow.stop()
    width, height = memory["canvas"]
    desktop = desktop_match(width, height, args.seconds)

    print("transfer size of the first load (gzip -9 per file)")
    print(f"  {'file':<22} {'bytes':>10} {'gzip':>10}")
    for name, raw, packed in rows:
        print(f"  {name:<22} {raw:>10} {packed:>10}")
    total_raw, total_gz = sum(r[1] for r in rows), sum(r[2] for r in rows)
    print(f"  {'total':<22} {total_raw:>10} {total_gz:>10}  = {total_gz / MB:.2f} MB ("
          f"{total_gz / MIB:.2f} MiB) "
          f"(target <= 3 MB: {'met' if total_gz <= 3 * MB else 'NOT met'})")
    if fetched:
        print("fetched when a language is chosen, kept by the service worker")
        families = sorted({language_of(row[0]) for row in fetched})
        for family in families:
            of = [row for row in fetched if language_of(row[0]) == family]
            for name, raw, packed in of:
                print(f"  {name:<30} {raw:>10} {packed:>10}")
            print(f"  {family + ' in all':<30} {sum(r[1] for r in of):>10} "
                  f"{sum(r[2] for r in of):>10}  = {sum(r[2] for r in of) / MB:.2f} MB gzip")
    print()
    median = statistics.median(cold)
    network = f", {args.mbits:g} Mbit/s" if args.mbits else ""
    print(f"first drawn frame after navigation, {len(cold)} fresh profiles{network}")
    print(f"  first load  median {median:7.0f} ms  ({', '.join(f'{v:.0f}' for v in cold)})"
          f"  (target <= 1500 ms: {'met' if median <= 1500 else 'NOT met'})")
    print(f"  reload      median {statistics.median(warm):7.0f} ms  "
          f"({', '.join(f'{v:.0f}' for v in warm)})")
    print()
    print(f"frame time, main menu -> EASY 1 -> {args.seconds:g} s on {web['scene']}, "
          f"{width}x{height} pixels")
    print(f"  {'ms per frame':<14} {'browser mean':>13} {'p99':>8} {'desktop mean':>13} {'p99':>8}")
    for part in ("update", "layout", "render"):
        print(f"  {part:<14} {web[part + 'Mean']:>13.3f} {web[part + 'P99']:>8.3f} "
              f"{desktop[part + 'Mean']:>13.3f} {desktop[part + 'P99']:>8.3f}")
    print(f"  {'frames, all':<14} {web['frames']:>13} {'':>8} {desktop['frames']:>13}")
    print(f"  {'drawn':<14} {web.get('framesDrawn', web['frames']):>13} {'':>8} "
          f"{desktop['frames']:>13}")
    print(f"  {'skipped':<14} {web.get('framesSkipped', 0):>13} {'':>8} {0:>13}")
    print("  (the page's clock has a 0.1 ms grain; both sides count the menu's frames too; the page")
    print("  leaves a frame undrawn and pauses when nothing changed, the headless desktop run draws")
    print("  every frame of its fixed step; tools/idle-bench.py measures screens left alone)")
    if intervals:
        print(f"  browser animation frame interval: mean {statistics.mean(intervals):.2f} ms, "
              f"p99 {percentile(intervals, 0.99):.2f} ms, max {max(intervals):.2f} ms "
              f"over {len(intervals)} frames")
    print()
    print("memory")
    wasm = memory["wasm"]
    print(f"  wasm memory        {wasm / MIB:8.1f} MiB" if wasm else "  wasm memory        n/a")
    if memory["jsUsed"] is not None:
        print(f"  JS heap            {memory['jsUsed'] / MIB:8.1f} MiB used of "
              f"{memory['jsTotal'] / MIB:.1f} MiB")
    else:
        print("  JS heap            n/a (no performance.memory)")
    # The game prints ru_maxrss / 1024: MiB.
    print(f"  desktop peak RSS   {desktop['peakMB']:8.1f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
