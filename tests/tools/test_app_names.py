#!/usr/bin/env python3
"""tools/app_names.py: the names of each language as the systems give them (the tags agree
with the game's own table), the lang files read as the game reads them, and its outputs as
CMake and the browser read them back."""

import contextlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))
import app_names  # noqa: E402

ENGLISH = "TextMenuHowToPlay;;;How to play\nTextMenuTitle;;;Pexilo\nTextMenuSubtitle;;;Cross sums\n"

# code: (desktop entry and AppStream locale, Android resource folders)
SYSTEM_NAMES = {
    "EN": ("en", ["values"]),
    "DE": ("de", ["values-de"]),
    "FR": ("fr", ["values-fr"]),
    "ES": ("es", ["values-es"]),
    "IT": ("it", ["values-it"]),
    "PT_BR": ("pt_BR", ["values-pt-rBR"]),
    "NL": ("nl", ["values-nl"]),
    "PL": ("pl", ["values-pl"]),
    "RU": ("ru", ["values-ru"]),
    "TR": ("tr", ["values-tr"]),
    "JA": ("ja", ["values-ja"]),
    "ZH_HANS": ("zh_CN", ["values-b+zh+Hans", "values-zh-rCN"]),
    "KO": ("ko", ["values-ko"]),
}


def cpp_strings(path: str, array: str) -> list[str]:
    """The string literals of a C++ array initialiser `array{...}` in a source file."""
    source = (REPO / path).read_text(encoding="utf-8")
    body = re.search(re.escape(array) + r"\{(.*?)\}", source, re.S)
    return re.findall(r'"([^"]*)"', body.group(1))


class LanguageNamesTest(unittest.TestCase):
    def test_every_language_of_the_game_as_each_system_names_it(self):
        codes = cpp_strings("src/Model/PexiloLanguageType.h", "enumStrings")
        tags = cpp_strings("src/Model/PexiloLanguageType.cpp", "BCP47_TAGS")
        self.assertEqual(sorted(codes), sorted(SYSTEM_NAMES))
        for code, tag in zip(codes, tags, strict=True):
            with self.subTest(code):
                language = app_names.Language.from_code(code)
                self.assertEqual(language.bcp47, tag)
                self.assertEqual((language.posix_locale, language.android_folders),
                                 SYSTEM_NAMES[code])

    def test_codes_beyond_the_game_s_languages(self):
        for code, tag, locale, folders in [
                ("EN_GB", "en-GB", "en_GB", ["values-en-rGB"]),
                ("ES_419", "es-419", "es_419", ["values-b+es+419"]),
                ("ZH_HANT", "zh-Hant", "zh_TW", ["values-b+zh+Hant", "values-zh-rTW"])]:
            with self.subTest(code):
                language = app_names.Language.from_code(code)
                self.assertEqual((language.bcp47, language.posix_locale, language.android_folders),
                                 (tag, locale, folders))
        for code in ("de", "DEU_X", "SR_LATN"):  # Serbian's script has no country here
            with self.subTest(code), self.assertRaises(app_names.AppNamesError):
                app_names.Language.from_code(code).posix_locale


class LangFiles:
    """A lang folder in a temporary directory."""

    def __init__(self, test: unittest.TestCase, files: dict[str, str]):
        temp = tempfile.TemporaryDirectory()
        test.addCleanup(temp.cleanup)
        self.root = Path(temp.name)
        self.lang = self.root / "lang"
        self.lang.mkdir()
        for code, text in files.items():
            (self.lang / f"lang_{code}.txt").write_text(text, encoding="utf-8")


class ReadingTest(unittest.TestCase):
    def test_texts_as_the_game_shows_them(self):
        folder = LangFiles(self, {
            "EN": ENGLISH,
            # A byte-order mark, carriage returns and escapes; the subtitle is English's.
            "PT_BR": "\ufeffTextMenuTitle;;;P\\u00eaxilo \\x26 \\;co\\\r\nOther;;;x\r\n",
            "DE": "TextMenuSubtitle;;;Kreuz\\tsummen \\uD83D\\uDE00\\uD83D\n",
        })
        names = {n.language.code: (n.title, n.subtitle) for n in app_names.app_names(folder.lang)}
        self.assertEqual(list(names), ["EN", "DE", "PT_BR"])
        self.assertEqual(names["PT_BR"], ("Pêxilo & ;co", "Cross sums"))
        self.assertEqual(names["DE"], ("Pexilo", "Kreuz\tsummen \U0001F600\uFFFD"))

    def test_faulty_files_are_named(self):
        for files, expected in [
                ({"DE": ENGLISH}, "has no lang_EN.txt"),
                ({"EN": "TextMenuTitle;;;Pexilo\n"}, "lang_EN.txt has no TextMenuSubtitle"),
                ({"EN": ENGLISH, "DE": "TextMenuTitle;;;A\nTextMenuTitle;;;B\n"},
                 "lang_DE.txt:2: a second TextMenuTitle line"),
                ({"EN": ENGLISH, "DE": "TextMenuTitle;;;A;;;B\n"}, "lang_DE.txt:1: more than one"),
                ({"EN": ENGLISH, "DE": "TextMenuTitle;;;\\q\n"},
                 "lang_DE.txt:1: unrecognized escape sequence \\q"),
                ({"EN": ENGLISH, "DE": "TextMenuTitle;;; \n"}, "lang_DE.txt:1: TextMenuTitle is empty"),
                ({"EN": ENGLISH, "de-old": ENGLISH}, "expected a code like DE"),
        ]:
            with self.subTest(expected):
                folder = LangFiles(self, files)
                with self.assertRaises(app_names.AppNamesError) as raised:
                    app_names.app_names(folder.lang)
                self.assertIn(expected, str(raised.exception))


class OutputsTest(unittest.TestCase):
    def test_cmake_variables_hold_any_text(self):
        """The variables, read back by CMake, hold each line escaped for its file only."""
        folder = LangFiles(self, {
            "EN": "TextMenuTitle;;;Pe]]xi]=]lo ${X} @A@;\nTextMenuSubtitle;;; <Cross> & sums\\\\\n",
            "JA": "TextMenuTitle;;;ペキシロ\nTextMenuSubtitle;;;カックロ\n",
        })
        script = folder.root / "names.cmake"
        self.assertEqual(app_names.main(["cmake", str(folder.lang), str(script)]), 0)
        printer = folder.root / "print.cmake"
        variables = ["PEXILO_TITLE", "PEXILO_SUBTITLE", "PEXILO_DESKTOP_NAMES",
                     "PEXILO_DESKTOP_COMMENTS", "PEXILO_METAINFO_NAMES",
                     "PEXILO_METAINFO_SUMMARIES"]
        printer.write_text(f"include({script})\n" + "".join(
            f'message("{v}⟦${{{v}}}⟧")\n' for v in variables), encoding="utf-8")
        result = subprocess.run([os.environ.get("CMAKE", "cmake"), "-P", str(printer)], capture_output=True, text=True,
                                check=True)
        values = dict(re.findall(r"^(\w+)⟦(.*?)⟧$", result.stderr, re.M | re.S))
        self.assertEqual(values, {
            "PEXILO_TITLE": "Pe]]xi]=]lo ${X} @A@;",
            "PEXILO_SUBTITLE": " <Cross> & sums\\",
            "PEXILO_DESKTOP_NAMES": "Name=Pe]]xi]=]lo ${X} @A@;\nName[ja]=ペキシロ",
            "PEXILO_DESKTOP_COMMENTS": "Comment=\\s<Cross> & sums\\\\\nComment[ja]=カックロ",
            "PEXILO_METAINFO_NAMES":
                '<name>Pe]]xi]=]lo ${X} @A@;</name>\n  <name xml:lang="ja">ペキシロ</name>',
            "PEXILO_METAINFO_SUMMARIES": "<summary> &lt;Cross&gt; &amp; sums\\</summary>\n"
                                         '  <summary xml:lang="ja">カックロ</summary>',
        })

    def test_a_manifest_for_each_language(self):
        folder = LangFiles(self, {"EN": ENGLISH,
                                  "ZH_HANS": "TextMenuTitle;;;P\"x\nTextMenuSubtitle;;;数和\n"})
        out = folder.root / "web"
        out.mkdir()
        (out / "manifest_de.webmanifest").write_text("{}", encoding="utf-8")  # of a build before
        shutil.copy(REPO / "web/manifest.webmanifest", out / "manifest.webmanifest")
        template = json.loads((REPO / "web/manifest.webmanifest").read_text(encoding="utf-8"))
        with contextlib.redirect_stdout(io.StringIO()) as printed:
            status = app_names.main(["web", str(folder.lang),
                                     str(REPO / "web/manifest.webmanifest"), str(out)])
        self.assertEqual((status, printed.getvalue()),
                         (0, "manifest_en.webmanifest\nmanifest_zh-Hans.webmanifest\n"))
        self.assertEqual(sorted(p.name for p in out.iterdir()),
                         ["manifest.webmanifest", "manifest_en.webmanifest",
                          "manifest_zh-Hans.webmanifest"])
        chinese = json.loads((out / "manifest_zh-Hans.webmanifest").read_text(encoding="utf-8"))
        self.assertEqual(chinese, template | {"name": 'P"x', "short_name": 'P"x',
                                              "description": "数和", "lang": "zh-Hans"})


if __name__ == "__main__":
    unittest.main()
