#!/usr/bin/python3
"""Writes the Japanese, Simplified Chinese and Korean faces into assets/fonts/.

Roboto covers the Latin and Cyrillic languages; the CJK languages are drawn in Noto Sans CJK,
cut down to the characters the game draws in them, so that the faces stay small enough to ship
(and for the web build to fetch):

- printable ASCII;
- every character of the language's file (lang_JA, lang_ZH_HANS, lang_KO) and of English,
  whose lines stand in for the lines a file lacks;
- every language's own name, as the settings list them in every language (NATIVE_NAMES in
  src/Model/PexiloLanguageType.cpp);
- the punctuation the game draws.

Beside them it writes LICENSE-NotoSansCJK.txt, the SIL Open Font Licence from the Debian
package's copyright file.

Each face comes in Regular and Bold, from Debian's Noto Sans CJK collections
(fonts-noto-cjk), the face of each language picked by its name. Hinting and the tables SDL_ttf
does not read are dropped. The results are committed: run this again (`make fonts`) after a
language file changes. Needs python3-fonttools and fonts-noto-cjk.

  tools/subset-fonts.py [--lang-dir DIR]... [--out DIR]

A language file is looked for in each --lang-dir in turn (assets/lang/ when none is given); a
language whose file is nowhere is cut without it, and said so.
"""

import argparse
import gzip
import re
import sys
from pathlib import Path

try:
    from fontTools import subset
    from fontTools.ttLib import TTCollection, TTFont
except ImportError:
    sys.exit("subset-fonts: needs fontTools (Debian: apt-get install python3-fonttools)")

ROOT = Path(__file__).resolve().parent.parent
COLLECTIONS = Path("/usr/share/fonts/opentype/noto")
LANGUAGE_NAMES = ROOT / "src/Model/PexiloLanguageType.cpp"
DEBIAN_COPYRIGHT = Path("/usr/share/doc/fonts-noto-cjk/copyright")

# Output face -> (the collection's family name, the language file it draws).
FACES = {
    "NotoSansJP": ("Noto Sans CJK JP", "JA"),
    "NotoSansSC": ("Noto Sans CJK SC", "ZH_HANS"),
    "NotoSansKR": ("Noto Sans CJK KR", "KO"),
}
WEIGHTS = ("Regular", "Bold")
PUNCTUATION = "、。，：；！？「」『』（）…–·→↓"
PRINTABLE_ASCII = "".join(chr(c) for c in range(0x20, 0x7F))


def native_names():
    """The strings of NATIVE_NAMES, as the model lists them."""
    source = LANGUAGE_NAMES.read_text(encoding="utf-8")
    match = re.search(r"NATIVE_NAMES\{(.*?)\};", source, re.S)
    if not match:
        sys.exit(f"subset-fonts: no NATIVE_NAMES list in {LANGUAGE_NAMES}")
    names = re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(1))
    if len(names) != 13:
        sys.exit(f"subset-fonts: NATIVE_NAMES in {LANGUAGE_NAMES} lists {len(names)} names, not 13")
    return names


def language_text(code, lang_dirs):
    """The text of lang_<code>.txt from the first folder that has it; None when none has."""
    for folder in lang_dirs:
        path = folder / f"lang_{code}.txt"
        if path.is_file():
            return path, path.read_text(encoding="utf-8")
    return None, None


def face_index(collection, family):
    """The index of the face whose family name is `family` in the collection."""
    for index, font in enumerate(collection.fonts):
        if font["name"].getDebugName(1) == family:
            return index
    return None


def characters(text):
    """The code points of a text that a face may draw: no line breaks or other controls."""
    return {ord(c) for c in text if ord(c) >= 0x20 and not 0x7F <= ord(c) < 0xA0}


def licence_text(notice):
    """The licence of the Noto CJK faces, from the Debian package's copyright file, after the
    faces' own copyright notice."""
    copyright_file = DEBIAN_COPYRIGHT.read_text(encoding="utf-8")
    holders = re.search(r"^Files: \*\nCopyright: (.+?)\nLicense: (\S+)\n", copyright_file, re.M)
    body = re.search(r"^License: SIL-1\.1\n((?: .*\n?)+)", copyright_file, re.M)
    if not holders or not body:
        sys.exit(f"subset-fonts: no SIL licence for the fonts in {DEBIAN_COPYRIGHT}")
    lines = [line[1:] for line in body.group(1).splitlines()]
    lines = ["" if line == "." else line for line in lines]
    faces = ", ".join(f"{face}-{weight}.otf" for face in FACES for weight in WEIGHTS)
    return (f"Noto Sans CJK ({faces})\n"
            f"{notice}\n"
            f"Copyright {holders.group(1)} (as the Debian package states it)\n"
            "Licensed under the SIL Open Font License, Version 1.1, reproduced below.\n"
            "From the Debian package fonts-noto-cjk; these files are subsets of its\n"
            "NotoSansCJK-Regular.ttc and NotoSansCJK-Bold.ttc made by tools/subset-fonts.py.\n"
            "\n\n" + "\n".join(lines) + "\n")


def subset_options():
    options = subset.Options()
    options.hinting = False
    options.desubroutinize = True  # larger raw, smaller gzipped
    options.drop_tables += ["vhea", "vmtx", "VORG", "BASE", "JSTF", "MATH", "STAT"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.name_languages = [0x0409]
    options.notdef_outline = True
    return options


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lang-dir", action="append", type=Path,
                        help="a folder of lang_XX.txt files (repeatable; default assets/lang)")
    parser.add_argument("--out", type=Path, default=ROOT / "assets/fonts")
    args = parser.parse_args()
    lang_dirs = args.lang_dir or [ROOT / "assets/lang"]

    shared = characters(PRINTABLE_ASCII + PUNCTUATION + "".join(native_names()))
    english_path, english = language_text("EN", lang_dirs)
    if english is None:
        sys.exit("subset-fonts: no lang_EN.txt in " + ", ".join(map(str, lang_dirs)))
    shared |= characters(english)

    args.out.mkdir(parents=True, exist_ok=True)
    for weight in WEIGHTS:
        source = COLLECTIONS / f"NotoSansCJK-{weight}.ttc"
        if not source.is_file():
            sys.exit(f"subset-fonts: no {source} (Debian: apt-get install fonts-noto-cjk)")
        collection = TTCollection(str(source), lazy=True)
        if weight == WEIGHTS[0]:
            notice = collection.fonts[0]["name"].getDebugName(0)
            (args.out / "LICENSE-NotoSansCJK.txt").write_text(licence_text(notice),
                                                               encoding="utf-8")
        for face, (family, code) in FACES.items():
            index = face_index(collection, family)
            if index is None:
                sys.exit(f"subset-fonts: no face named {family} in {source}")
            path, text = language_text(code, lang_dirs)
            wanted = set(shared)
            if text is None:
                print(f"{face}-{weight}: no lang_{code}.txt, cut without it")
            else:
                wanted |= characters(text)
            # No new time stamp: the same inputs give the same bytes.
            font = TTFont(str(source), fontNumber=index, recalcTimestamp=False, lazy=False)
            missing = sorted(c for c in wanted if c not in font.getBestCmap())
            if missing:
                shown = " ".join(f"U+{c:04X} {chr(c)!r}" for c in missing)
                print(f"{face}-{weight}: {family} lacks {shown}")
            subsetter = subset.Subsetter(subset_options())
            subsetter.populate(unicodes=wanted)
            subsetter.subset(font)
            out = args.out / f"{face}-{weight}.otf"
            font.save(str(out))
            data = out.read_bytes()
            packed = len(gzip.compress(data, compresslevel=9, mtime=0))
            source_name = path.name if path else "no language file"
            print(f"{out.relative_to(ROOT) if out.is_relative_to(ROOT) else out}: "
                  f"{len(wanted)} characters ({source_name}), {len(data)} bytes, "
                  f"{packed} gzipped")


if __name__ == "__main__":
    main()
