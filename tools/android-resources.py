#!/usr/bin/python3
"""Writes the Android app's generated resources into android/app/src/main/res/.

- Launcher icons from the logo, web/icon.svg, rendered with rsvg-convert at every density:
  ic_launcher.png (the square icon), ic_launcher_round.png (the same, cut to a circle) and, for
  API 26+, an adaptive icon: the logo without its background as ic_launcher_foreground.png,
  sized to stay inside the launcher masks' safe circle, on the background's colour.
- values*/strings.xml: app_name, the TextMenuTitle text of each assets/lang/lang_XX.txt, in the
  language's folder (values for English; values-de, values-pt-rBR; Simplified Chinese in
  values-b+zh+Hans for Android 7.0 and later and values-zh-rCN for the earlier ones, which
  match a script only by its country): tools/app_names.py reads and names them.
- values/colors.xml and values-night/colors.xml: the icon's background and the window's
  background while the game starts (the palette's screen background, light and dark).

The results are committed; run this again after changing the logo, the texts or the palette.
Needs rsvg-convert (Debian: librsvg2-bin) and PIL (python3-pil).
"""

import copy
import io
import json
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image

import app_names

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "android/app/src/main/res"
LOGO = ROOT / "web/icon.svg"
LANG_DIR = ROOT / "assets/lang"
PALETTE = ROOT / "assets/themes/palette.json"

SVG_NS = "http://www.w3.org/2000/svg"
ANDROID_NS = "http://schemas.android.com/apk/res/android"

# Launcher icon sizes in px: 48 dp at each density's scale.
DENSITIES = {"mdpi": 1.0, "hdpi": 1.5, "xhdpi": 2.0, "xxhdpi": 3.0, "xxxhdpi": 4.0}
ICON_DP = 48
# An adaptive icon's layers are 108 dp; every launcher mask keeps a centred 66 dp circle.
ADAPTIVE_DP = 108
SAFE_CIRCLE_DP = 66


class ResourceError(Exception):
    pass


def render(svg: ET.Element, size: int) -> bytes:
    """The PNG of an SVG tree at size x size pixels."""
    result = subprocess.run(
        ["rsvg-convert", "--width", str(size), "--height", str(size), "--format", "png"],
        input=ET.tostring(svg), capture_output=True, check=False)
    if result.returncode != 0:
        raise ResourceError("rsvg-convert failed: " + result.stderr.decode(errors="replace"))
    return result.stdout


def view_box(svg: ET.Element) -> tuple[float, float, float, float]:
    parts = svg.get("viewBox", "").replace(",", " ").split()
    if len(parts) != 4:
        raise ResourceError(f"{LOGO} has no viewBox")
    return tuple(float(p) for p in parts)


def split_background(svg: ET.Element) -> tuple[str, ET.Element]:
    """The fill of the logo's full-size background rectangle, and the logo without it."""
    x, y, width, height = view_box(svg)
    for child in list(svg):
        if (child.tag == f"{{{SVG_NS}}}rect" and float(child.get("x", 0)) == x
                and float(child.get("y", 0)) == y and float(child.get("width", 0)) == width
                and float(child.get("height", 0)) == height and child.get("fill")):
            foreground = copy.deepcopy(svg)
            foreground.remove(foreground[list(svg).index(child)])
            return child.get("fill"), foreground
    raise ResourceError(f"{LOGO} has no background rectangle as large as its viewBox")


def cut_round(svg: ET.Element) -> ET.Element:
    """The icon clipped to the circle inscribed in its viewBox."""
    x, y, width, height = view_box(svg)
    round_svg = ET.Element(svg.tag, svg.attrib)
    defs = ET.SubElement(round_svg, f"{{{SVG_NS}}}defs")
    clip = ET.SubElement(defs, f"{{{SVG_NS}}}clipPath", id="launcher-circle")
    ET.SubElement(clip, f"{{{SVG_NS}}}circle", cx=str(x + width / 2), cy=str(y + height / 2),
                  r=str(min(width, height) / 2))
    group = ET.SubElement(round_svg, f"{{{SVG_NS}}}g", {"clip-path": "url(#launcher-circle)"})
    group.extend(copy.deepcopy(list(svg)))
    return round_svg


def fit_to_safe_circle(foreground: ET.Element) -> ET.Element:
    """The logo on a 108 dp square whose 66 dp centre circle holds the logo's bounding box."""
    x, y, width, height = view_box(foreground)
    probe = 1024
    alpha = Image.open(io.BytesIO(render(foreground, probe))).getchannel("A")
    box = alpha.getbbox()
    if box is None:
        raise ResourceError(f"{LOGO} draws nothing besides its background")
    unit = width / probe
    left, top = x + box[0] * unit, y + box[1] * unit
    box_w, box_h = (box[2] - box[0]) * unit, (box[3] - box[1]) * unit
    diagonal = (box_w**2 + box_h**2) ** 0.5
    # The new viewBox maps the box's diagonal onto the safe circle's diameter.
    side = diagonal * ADAPTIVE_DP / SAFE_CIRCLE_DP
    centre_x, centre_y = left + box_w / 2, top + box_h / 2
    fitted = copy.deepcopy(foreground)
    left, top = centre_x - side / 2, centre_y - side / 2
    fitted.set("viewBox", f"{left:.3f} {top:.3f} {side:.3f} {side:.3f}")
    return fitted


def adaptive_icon_xml() -> bytes:
    ET.register_namespace("android", ANDROID_NS)
    icon = ET.Element("adaptive-icon")
    drawable = f"{{{ANDROID_NS}}}drawable"
    ET.SubElement(icon, "background", {drawable: "@color/ic_launcher_background"})
    ET.SubElement(icon, "foreground", {drawable: "@mipmap/ic_launcher_foreground"})
    return xml_document(icon)


def xml_document(element: ET.Element) -> bytes:
    ET.indent(element, space="    ")
    body = ET.tostring(element, encoding="utf-8", xml_declaration=False)
    return b'<?xml version="1.0" encoding="utf-8"?>\n' + body + b"\n"


def resources(entries: list[tuple[str, str, str]]) -> bytes:
    """A <resources> file of (tag, name, value) entries."""
    root = ET.Element("resources")
    for tag, name, value in entries:
        ET.SubElement(root, tag, name=name).text = value
    return xml_document(root)


def android_string(text: str) -> str:
    """Text as an Android string resource reads it: quotes, backslashes and a leading @ or ?
    escaped (ElementTree escapes the XML characters)."""
    text = text.replace("\\", "\\\\").replace("'", "\\'").replace('"', '\\"')
    if text[:1] in ("@", "?"):
        text = "\\" + text
    return text


def android_color(value: str, source: Path) -> str:
    if re.fullmatch(r"#(?:[0-9A-Fa-f]{3,4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})", value) is None:
        raise ResourceError(f"{source}: colour {value!r} is not #RGB, #ARGB, #RRGGBB or #AARRGGBB")
    return value


def screen_background() -> tuple[str, str]:
    """The palette's screen background ("paper") in the light and the dark theme."""
    paper = json.loads(PALETTE.read_text(encoding="utf-8")).get("fill", {}).get("paper", {})
    if "light" not in paper or "dark" not in paper:
        raise ResourceError(f"{PALETTE} has no fill.paper with a light and a dark value")
    return android_color(paper["light"], PALETTE), android_color(paper["dark"], PALETTE)


def write(path: Path, data: bytes) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    print(path.relative_to(ROOT))


def main() -> int:
    if shutil.which("rsvg-convert") is None:
        print("rsvg-convert is missing: apt-get install librsvg2-bin", file=sys.stderr)
        return 1
    try:
        ET.register_namespace("", SVG_NS)
        logo = ET.parse(LOGO).getroot()
        background, foreground = split_background(logo)
        round_logo = cut_round(logo)
        fitted = fit_to_safe_circle(foreground)
        for density, scale in DENSITIES.items():
            folder = RES / f"mipmap-{density}"
            write(folder / "ic_launcher.png", render(logo, round(ICON_DP * scale)))
            write(folder / "ic_launcher_round.png", render(round_logo, round(ICON_DP * scale)))
            write(folder / "ic_launcher_foreground.png", render(fitted, round(ADAPTIVE_DP * scale)))
        for name in ("ic_launcher", "ic_launcher_round"):
            write(RES / "mipmap-anydpi-v26" / f"{name}.xml", adaptive_icon_xml())

        for name in app_names.app_names(LANG_DIR):
            for folder in name.language.android_folders:
                write(RES / folder / "strings.xml",
                      resources([("string", "app_name", android_string(name.title))]))

        light, dark = screen_background()
        write(RES / "values/colors.xml",
              resources([("color", "ic_launcher_background", android_color(background, LOGO)),
                         ("color", "window_background", light)]))
        write(RES / "values-night/colors.xml", resources([("color", "window_background", dark)]))
    except (ResourceError, app_names.AppNamesError, OSError, ET.ParseError,
            json.JSONDecodeError) as error:
        print(f"android-resources: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
