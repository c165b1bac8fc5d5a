#!/usr/bin/python3
"""Screenshots of the four screens from the web build in headless Chromium and from the
desktop build headless, at the same size, and how far apart they are.

tools/web-screens.py [--size 540x960] [--ratio 1] [--out docs/screenshots/web]
  --size: the page's viewport in CSS pixels; the desktop window is that times --ratio, so
          both images have the same pixels (--ratio 2 gives 1080x1920 at 540x960 CSS px).
  --out:  where the pairs go (<screen>_<W>x<H>_web.png and _desktop.png); "" keeps none.
The difference images go to build/web-screens/. Per screen it prints the mean absolute
difference of the RGB channels (0-255) and the share of pixels where a channel differs by
more than 16 levels. Needs the web build, the release build, chromium and python3-pil.
"""
import argparse
import io
import os
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

import web_page
from web_page import ROOT

GAME = os.path.join(ROOT, "build", "release", "src", "pexilo")
SCREENS = ["main_menu", "select_boards", "match", "tutorial"]
THRESHOLD = 16

# The same road on both sides, as tools/screenshots.sh takes it, with a settle time before each
# picture so that both show a screen at rest (the tutorial is animated: both wait as long).
ROAD = [
    ("main_menu", [], 1.0),
    ("select_boards", ["ButtonEasy"], 1.0),
    # ButtonPencilOff is the one shown while pencil mode is off: it turns it on.
    ("match", ["BoardElem_1", "Key3", "ButtonPencilOff", "Key5", "Key7"], 1.0),
    ("tutorial", ["ButtonBack", "ButtonReturn", "ButtonHowToPlay"], 2.0),
]


def desktop_shots(width, height, folder):
    script = ["frames 5"]
    for screen, taps, settle in ROAD:
        for name in taps:
            script += [f"tap {name}", "frames 5"]
        script += [f"wait {settle}", f"screenshot {folder}/{screen}_desktop.png"]
    script.append("quit")
    with tempfile.TemporaryDirectory() as data:
        path = os.path.join(folder, "desktop-script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(script) + "\n")
        env = {k: v for k, v in os.environ.items() if k != "PEXILO_ANALYTICS_URL"}
        run = subprocess.run([GAME, "--headless", "--window", f"{width}x{height}", "--data-dir",
                              data, "--script", path], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        raise web_page.PageError(f"the desktop game ended with {run.returncode}:\n{run.stdout}"
                                 f"{run.stderr}")
    return {s: Image.open(f"{folder}/{s}_desktop.png").convert("RGB") for s in SCREENS}


def browser_shots(width, height, ratio):
    server = web_page.Server()
    browser = web_page.Browser({"width": width, "height": height, "pixelRatio": ratio,
                                "touch": True})
    shots = {}
    try:
        game = web_page.Game(browser)
        game.open(server.url)
        game.frames(5)
        for screen, taps, settle in ROAD:
            for name in taps:
                scene = game.dump()["scene"]
                game.tap(name)
                game.frames(5)
                if name.startswith("Button") and name != "ButtonPencilOff":
                    game.wait(f"off {scene} after {name}", lambda t, s=scene: t["scene"] != s)
            time.sleep(settle)
            png = browser.driver.get_screenshot_as_png()
            shots[screen] = Image.open(io.BytesIO(png)).convert("RGB")
    finally:
        browser.close()
        server.stop()
    return shots


def compare(a, b):
    """Mean absolute channel difference, share of pixels past THRESHOLD, difference image."""
    diff = ImageChops.difference(a, b)
    pixels = a.width * a.height
    histogram = diff.histogram()
    total = sum(i * n for band in range(3) for i, n in enumerate(histogram[band * 256:][:256]))
    worst = ImageChops.lighter(ImageChops.lighter(*diff.split()[:2]), diff.split()[2])
    over = sum(worst.histogram()[THRESHOLD + 1:])
    return total / (3 * pixels), over / pixels, diff


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", default="540x960")
    parser.add_argument("--ratio", type=float, default=1.0)
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots", "web"))
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    pixels_w, pixels_h = round(width * args.ratio), round(height * args.ratio)
    if not os.access(GAME, os.X_OK):
        print(f"{GAME} is missing: cmake --preset release && cmake --build --preset release",
              file=sys.stderr)
        return 1
    work = os.path.join(ROOT, "build", "web-screens")
    os.makedirs(work, exist_ok=True)
    try:
        desktop = desktop_shots(pixels_w, pixels_h, work)
        web = browser_shots(width, height, args.ratio)
    except web_page.PageError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1

    size = f"{pixels_w}x{pixels_h}"
    print(f"browser {width}x{height} CSS px at ratio {args.ratio:g} against desktop {size}")
    print(f"{'screen':<14} {'web image':>10} {'mean |diff|':>12} {f'> {THRESHOLD} levels':>14}")
    status = 0
    for screen in SCREENS:
        a, b = web[screen], desktop[screen]
        if a.size != b.size:
            print(f"{screen:<14} {a.width}x{a.height}: not the desktop's {b.width}x{b.height}")
            status = 1
            continue
        mean, share, diff = compare(a, b)
        diff.save(os.path.join(work, f"{screen}_{size}_diff.png"))
        a.save(os.path.join(work, f"{screen}_{size}_web.png"))
        if args.out:
            os.makedirs(args.out, exist_ok=True)
            a.save(os.path.join(args.out, f"{screen}_{size}_web.png"), optimize=True)
            b.save(os.path.join(args.out, f"{screen}_{size}_desktop.png"), optimize=True)
        print(f"{screen:<14} {a.width}x{a.height:<5} {mean:>12.2f} {share * 100:>13.2f}%")
    return status


if __name__ == "__main__":
    sys.exit(main())
