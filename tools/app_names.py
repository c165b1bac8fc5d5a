#!/usr/bin/python3
"""The app's name and one-line description in each language the game has a file for, and the
names each system gives that language.

The texts are the main menu's title and tagline, the TextMenuTitle and TextMenuSubtitle lines
of assets/lang/lang_<CODE>.txt, read as the game reads them (Name;;;text lines, backslash
escapes resolved; a line the file lacks is the English one, as the game shows it). A file's
code is the game's: an ISO 639-1 language in capitals, then a region (PT_BR) or a script
(ZH_HANS).

Used by tools/android-resources.py (values*/strings.xml), by the desktop install at configure
time and by the web build at build time:

  app_names.py cmake LANG_DIR OUTPUT
      OUTPUT: a CMake script that sets PEXILO_TITLE and PEXILO_SUBTITLE (English, as written)
      and the lines that name the app, English first, then every other language:
      PEXILO_DESKTOP_NAMES and PEXILO_DESKTOP_COMMENTS (a desktop entry's Name=, Name[xx]=,
      Comment=, Comment[xx]=), PEXILO_METAINFO_NAMES and PEXILO_METAINFO_SUMMARIES
      (AppStream's <name>, <name xml:lang="xx">, <summary>, <summary xml:lang="xx">).
  app_names.py web LANG_DIR MANIFEST OUTPUT_DIR
      OUTPUT_DIR/manifest_<tag>.webmanifest for every language: MANIFEST with the language's
      name, short_name, description and lang; manifests of languages without a file are
      removed. Prints the names of the manifests.

Python's standard library only.
"""

import json
import re
import sys
from dataclasses import dataclass
from pathlib import Path
from xml.sax.saxutils import escape as xml_escape

TITLE_KEY = "TextMenuTitle"
SUBTITLE_KEY = "TextMenuSubtitle"
SEPARATOR = ";;;"
DEFAULT_CODE = "EN"
# Desktop entries, AppStream and Android before 7.0 name a language by its country, not by its
# script: Simplified Chinese is China's.
SCRIPT_COUNTRIES = {("zh", "Hans"): "CN", ("zh", "Hant"): "TW"}
MANIFEST_PREFIX = "manifest_"
MANIFEST_SUFFIX = ".webmanifest"


class AppNamesError(Exception):
    pass


@dataclass(frozen=True)
class Language:
    """A language of the game, as the systems name it."""
    code: str  # the game's: "PT_BR"
    language: str  # "pt"
    script: str | None  # "Hans"
    region: str | None  # "BR", or "419"

    @staticmethod
    def from_code(code: str) -> "Language":
        match = re.fullmatch(r"([A-Z]{2,3})(?:_([A-Z]{4}))?(?:_([A-Z]{2}|[0-9]{3}))?", code)
        if match is None:
            raise AppNamesError(f"lang_{code}.txt: expected a code like DE, PT_BR or ZH_HANS")
        script = match.group(2).title() if match.group(2) else None
        return Language(code, match.group(1).lower(), script, match.group(3))

    @property
    def bcp47(self) -> str:
        """The BCP 47 tag, as the game's PexiloLanguageTypeMethods::Bcp47Tag gives it."""
        return "-".join(p for p in (self.language, self.script, self.region) if p)

    @property
    def country(self) -> str | None:
        """The region, else the country of the script; none when neither is named."""
        if self.region or not self.script:
            return self.region
        country = SCRIPT_COUNTRIES.get((self.language, self.script))
        if country is None:
            raise AppNamesError(f"lang_{self.code}.txt: no country known for the script "
                                f"{self.script} (add it to SCRIPT_COUNTRIES)")
        return country

    @property
    def posix_locale(self) -> str:
        """The locale of desktop entries and AppStream: "de", "pt_BR", "zh_CN"."""
        country = self.country
        return self.language + (f"_{country}" if country else "")

    @property
    def android_folders(self) -> list[str]:
        """The resource folders of the language, the default language's first: "values" for
        English; "values-de", "values-pt-rBR"; a script in the BCP 47 form Android 7.0 and
        later match ("values-b+zh+Hans"), with the country's folder for earlier ones, which
        do not ("values-zh-rCN")."""
        if self.code == DEFAULT_CODE:
            return ["values"]
        if self.script or (self.region and self.region.isdigit()):
            folders = ["values-b+" + "+".join(p for p in (self.language, self.script,
                                                           self.region) if p)]
            if self.script and not self.region:
                folders.append(f"values-{self.language}-r{self.country}")
            return folders
        return [f"values-{self.language}" + (f"-r{self.region}" if self.region else "")]


@dataclass(frozen=True)
class AppName:
    language: Language
    title: str
    subtitle: str


def unescape(text: str) -> str:
    """The text with its backslash escapes resolved, as PexiloTranslationLine::Unescape does:
    \\n \\t \\r \\a \\b \\e \\f \\v, \\xHH, \\uHHHH (UTF-16, a lone surrogate gives U+FFFD), up
    to three octal digits, \\cX, and a backslash before any other non-word character gives that
    character. A backslash at the end is dropped; an unknown escape raises ValueError."""
    if "\\" not in text:
        return text
    simple = {"a": "\a", "b": "\b", "e": "\x1b", "f": "\f", "n": "\n", "r": "\r", "t": "\t",
              "v": "\v"}
    out = []
    pos = 0
    while pos < len(text):
        ch = text[pos]
        pos += 1
        if ch != "\\":
            out.append(ch)
            continue
        if pos == len(text):
            break
        ch = text[pos]
        pos += 1
        if ch in "01234567":
            digits = re.match(r"[0-7]{1,3}", text[pos - 1:]).group(0)
            out.append(chr(int(digits, 8) & 0xFF))
            pos += len(digits) - 1
        elif ch in "xu":
            count = 2 if ch == "x" else 4
            digits = text[pos:pos + count]
            if not re.fullmatch(r"[0-9A-Fa-f]{%d}" % count, digits):
                raise ValueError(f"insufficient hex digits at offset {pos - 2}")
            out.append(chr(int(digits, 16)))
            pos += count
        elif ch in simple:
            out.append(simple[ch])
        elif ch == "c":
            letter = text[pos:pos + 1].upper()
            if not letter or not "@" <= letter <= "_":
                raise ValueError(f"unrecognized control character at offset {pos - 2}")
            out.append(chr(ord(letter) - ord("@")))
            pos += 1
        elif ch.isascii() and (ch.isalnum() or ch == "_"):
            raise ValueError(f"unrecognized escape sequence \\{ch} at offset {pos - 2}")
        else:
            out.append(ch)
    # Surrogates from \u escapes pair up; a lone one becomes U+FFFD.
    return "".join(out).encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace")


def read_texts(lang_file: Path, keys: tuple[str, ...]) -> dict[str, str]:
    """The texts of the keys a lang file has, escapes resolved."""
    found: dict[str, str] = {}
    text = lang_file.read_text(encoding="utf-8-sig")
    for number, line in enumerate(text.split("\n"), start=1):
        line = line.rstrip("\r")
        name, separator, value = line.partition(SEPARATOR)
        if name not in keys or not separator:
            continue
        where = f"{lang_file}:{number}"
        if SEPARATOR in value:
            raise AppNamesError(f"{where}: more than one {SEPARATOR}")
        if name in found:
            raise AppNamesError(f"{where}: a second {name} line")
        try:
            value = unescape(value)
        except ValueError as error:
            raise AppNamesError(f"{where}: {error}") from None
        if not value.strip():
            raise AppNamesError(f"{where}: {name} is empty")
        found[name] = value
    return found


def lang_files(lang_dir: Path) -> dict[str, Path]:
    """The lang files by code, the default language's first and the others in code order."""
    files = {path.stem[len("lang_"):]: path for path in lang_dir.glob("lang_*.txt")}
    if DEFAULT_CODE not in files:
        raise AppNamesError(f"{lang_dir} has no lang_{DEFAULT_CODE}.txt")
    return {code: files[code] for code in sorted(files, key=lambda c: (c != DEFAULT_CODE, c))}


def app_names(lang_dir: Path) -> list[AppName]:
    """The name and description in every language with a file, English first."""
    keys = (TITLE_KEY, SUBTITLE_KEY)
    files = lang_files(lang_dir)
    english = read_texts(files[DEFAULT_CODE], keys)
    for key in keys:
        if key not in english:
            raise AppNamesError(f"{files[DEFAULT_CODE]} has no {key}{SEPARATOR}<text> line")
    names = []
    for code, path in files.items():
        texts = english | read_texts(path, keys)
        names.append(AppName(Language.from_code(code), texts[TITLE_KEY], texts[SUBTITLE_KEY]))
    return names


def desktop_value(text: str) -> str:
    """A desktop entry's string value: escapes for backslash, line breaks and a leading blank."""
    text = (text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
            .replace("\r", "\\r"))
    return "\\s" + text[1:] if text.startswith(" ") else text


def cmake_string(text: str) -> str:
    """A CMake bracket argument that holds the text as it is."""
    level = 0
    # The closing bracket must first appear where it is put.
    while (text + f"]{'=' * level}]").find(f"]{'=' * level}]") != len(text):
        level += 1
    # A line break right after the opening bracket would be dropped.
    lead = "\n" if text.startswith("\n") else ""
    return f"[{'=' * level}[{lead}{text}]{'=' * level}]"


def cmake_script(names: list[AppName]) -> str:
    def lines(pattern: str, separator: str) -> str:
        return separator.join(pattern.format(**entry) for entry in entries)

    # English first and without a language: what a system shows in a language it has no
    # line for.
    entries = [{"locale": "", "tag": "", "desktop_title": desktop_value(n.title),
                "desktop_subtitle": desktop_value(n.subtitle), "xml_title": xml_escape(n.title),
                "xml_subtitle": xml_escape(n.subtitle)} for n in names]
    for entry, name in list(zip(entries, names))[1:]:
        entry["locale"] = f"[{name.language.posix_locale}]"
        entry["tag"] = f' xml:lang="{name.language.posix_locale}"'
    values = {
        "PEXILO_TITLE": names[0].title,
        "PEXILO_SUBTITLE": names[0].subtitle,
        "PEXILO_DESKTOP_NAMES": lines("Name{locale}={desktop_title}", "\n"),
        "PEXILO_DESKTOP_COMMENTS": lines("Comment{locale}={desktop_subtitle}", "\n"),
        "PEXILO_METAINFO_NAMES": lines("<name{tag}>{xml_title}</name>", "\n  "),
        "PEXILO_METAINFO_SUMMARIES": lines("<summary{tag}>{xml_subtitle}</summary>", "\n  "),
    }
    out = ["# Written by tools/app_names.py from the lang files: do not edit."]
    out += [f"set({name} {cmake_string(value)})" for name, value in values.items()]
    return "\n".join(out) + "\n"


def manifest(template: dict, name: AppName) -> str:
    fields = dict(template)
    fields.update(name=name.title, short_name=name.title, description=name.subtitle,
                  lang=name.language.bcp47)
    return json.dumps(fields, ensure_ascii=False, indent=2) + "\n"


def write_if_changed(path: Path, text: str) -> None:
    """Writes the file unless it holds the text already, so that what depends on it stays
    built."""
    if not path.is_file() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


def main(argv: list[str]) -> int:
    try:
        if len(argv) == 3 and argv[0] == "cmake":
            lang_dir, output = Path(argv[1]), Path(argv[2])
            names = app_names(lang_dir)
            output.parent.mkdir(parents=True, exist_ok=True)
            write_if_changed(output, cmake_script(names))
        elif len(argv) == 4 and argv[0] == "web":
            lang_dir, template_file, out_dir = Path(argv[1]), Path(argv[2]), Path(argv[3])
            names = app_names(lang_dir)
            template = json.loads(template_file.read_text(encoding="utf-8"))
            out_dir.mkdir(parents=True, exist_ok=True)
            written = []
            for name in names:
                file_name = f"{MANIFEST_PREFIX}{name.language.bcp47}{MANIFEST_SUFFIX}"
                write_if_changed(out_dir / file_name, manifest(template, name))
                written.append(file_name)
            for stale in out_dir.glob(f"{MANIFEST_PREFIX}*{MANIFEST_SUFFIX}"):
                if stale.name not in written:
                    stale.unlink()
            print("\n".join(written))
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (AppNamesError, OSError, UnicodeDecodeError, json.JSONDecodeError) as error:
        print(f"app_names: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
