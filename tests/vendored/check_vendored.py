#!/usr/bin/env python3
"""Plays the same headless session on the game built against the SDL family from third_party/
(the libraries Android builds) and on the game built against Debian's, and fails unless the
first runs on its own libraries, logs what the second logs, and ends in the same state: identical
UI dumps (but for the sizes texts were drawn at) and screenshots that differ only by font
rasterisation (FreeType versions differ, and only Debian's SDL_ttf shapes with HarfBuzz)."""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

ROOT = pathlib.Path(__file__).resolve().parents[2]
LIBRARIES = ("libSDL2-2.0", "libSDL2_image-2.0", "libSDL2_ttf-2.0", "libSDL2_mixer-2.0")
# Mean absolute difference per channel (0-255) a screen may show between the two builds.
MAX_MEAN_DIFFERENCE = 2.0

# Menus, settings, a board with pen and pencil digits, a hint shown and applied, undo.
SESSION = """frames 5
{shot} menu
tap ButtonSettings
frames 3
{shot} settings
tap ButtonSettingsDone
tap ButtonMedium
frames 5
{shot} select
tap BoardElem_1
frames 10
key 5
key right
key 3
frames 2
tap ButtonHint
frames 2
{shot} hint
tap ButtonHint
frames 2
key ctrl+z
frames 3
{shot} match
"""


def fail(message):
    print(f"check_vendored: {message}", file=sys.stderr)
    sys.exit(1)


def libraries_used(game, build_dir):
    """The SDL libraries the game loads, each with the folder it comes from."""
    out = subprocess.run(["ldd", str(game)], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        name, _, rest = line.strip().partition(" => ")
        for lib in LIBRARIES:
            if name.startswith(lib + ".so"):
                found[lib] = rest.split(" (")[0]
    for lib in LIBRARIES:
        if lib not in found:
            fail(f"{game} does not load {lib}")
        if not pathlib.Path(found[lib]).resolve().is_relative_to(build_dir.resolve()):
            fail(f"{game} loads {lib} from {found[lib]}, not from {build_dir}")
    return found


def play(game, work, tag):
    """Runs the session; returns the dump and screenshot paths by name, and stderr."""
    out = work / tag
    out.mkdir()
    data = out / "data"
    data.mkdir()
    names = []

    def shot(match):
        names.append(match)
        return f"screenshot {out / (match + '.png')}\ndump {out / (match + '.json')}"

    script = out / "session.txt"
    text = "".join(shot(line.split()[1]) + "\n" if line.startswith("{shot}") else line + "\n"
                   for line in SESSION.splitlines())
    script.write_text(text)
    run = subprocess.run([str(game), "--headless", "--window", "540x960", "--data-dir", str(data),
                          "--assets", str(ROOT / "assets"), "--script", str(script)],
                         capture_output=True, text=True, timeout=120, cwd=out)
    if run.returncode != 0:
        fail(f"{game} ended with status {run.returncode}:\n{run.stderr}")
    return {n: (out / f"{n}.json", out / f"{n}.png") for n in names}, run.stderr


# What the text rasteriser measured: a pixel apart where FreeType and HarfBuzz differ.
DRAWN_KEYS = ("drawnSize", "drawnFontSize")


def ui_state(dump):
    """The dump without what the text rasteriser measured."""
    doc = json.loads(dump.read_text())
    for thing in doc.get("objects", []):
        for component in thing.get("components", []):
            for key in DRAWN_KEYS:
                component.pop(key, None)
    return doc


def mean_difference(a_path, b_path):
    a = Image.open(a_path).convert("RGB")
    b = Image.open(b_path).convert("RGB")
    if a.size != b.size:
        fail(f"{a_path.name}: sizes {a.size} and {b.size}")
    histogram = ImageChops.difference(a, b).histogram()
    total = 0.0
    for channel in range(3):
        counts = histogram[channel * 256:(channel + 1) * 256]
        total += sum(value * count for value, count in enumerate(counts)) / sum(counts)
    return total / 3


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", default=str(ROOT / "build/vendored/src/pexilo"))
    parser.add_argument("--reference", default=str(ROOT / "build/release/src/pexilo"))
    args = parser.parse_args()
    game = pathlib.Path(args.game)
    reference = pathlib.Path(args.reference)
    found = libraries_used(game, game.parent.parent)
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        ours, log = play(game, work, "vendored")
        theirs, reference_log = play(reference, work, "reference")
        if log != reference_log:
            fail(f"{game} logged:\n{log}\nwhere the reference build logged:\n{reference_log}")
        for name, (dump, shot) in ours.items():
            if ui_state(dump) != ui_state(theirs[name][0]):
                fail(f"the UI after '{name}' differs from the reference build's")
            difference = mean_difference(shot, theirs[name][1])
            if difference > MAX_MEAN_DIFFERENCE:
                fail(f"the screen after '{name}' differs from the reference build's: mean "
                     f"difference {difference:.2f} > {MAX_MEAN_DIFFERENCE}")
            print(f"{name}: same UI, mean pixel difference {difference:.2f}")
    print("libraries: " + ", ".join(f"{k} ({v})" for k, v in sorted(found.items())))


if __name__ == "__main__":
    main()
