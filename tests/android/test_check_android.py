#!/usr/bin/env python3
"""Self-test of check_android.py: each case copies the parts of the repository the check reads
into a temporary folder, breaks one thing there and expects the check to name it; the
untouched copy passes. src/CMakeLists.txt is copied with the Android library line in a form of
the fixture's own, so that these cases do not depend on the native side's state."""

import re
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_android  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
ANDROID_LIBRARY = "\nif(ANDROID)\n    add_library(pexilo SHARED main.cpp)\nendif()\n"
MANIFEST = "android/app/src/main/AndroidManifest.xml"
ACTIVITY = "android/app/src/main/java/com/pexilo/game/PexiloActivity.java"
GRADLE = "android/app/build.gradle"
RES = "android/app/src/main/res"
SDL_ACTIVITY = "android/app/src/main/java/org/libsdl/app/SDLActivity.java"


def copy_repository(target: Path) -> None:
    shutil.copytree(REPO / "android", target / "android",
                    ignore=shutil.ignore_patterns(*check_android.GENERATED_DIRS,
                                                  "local.properties"))
    shutil.copy(REPO / "CMakeLists.txt", target / "CMakeLists.txt")
    (target / "src").mkdir()
    # The repository's own line, if there is one yet, gives way to the fixture's.
    cmake = re.sub(r"^\s*add_library\s*\(\s*pexilo\s+SHARED[^)]*\)\s*$", "",
                   (REPO / "src/CMakeLists.txt").read_text(encoding="utf-8"), flags=re.M)
    (target / "src/CMakeLists.txt").write_text(cmake + ANDROID_LIBRARY, encoding="utf-8")
    shutil.copytree(REPO / "assets/lang", target / "assets/lang")
    (target / "third_party").mkdir()
    for tarball in (REPO / "third_party").glob("SDL2-*.tar.xz"):
        (target / "third_party" / tarball.name).symlink_to(tarball)


def replace(old: str, new: str, path: str):
    """An edit that replaces old, which must be in the file, by new."""
    def edit(root: Path) -> None:
        file = root / path
        text = file.read_text(encoding="utf-8")
        assert old in text, f"{path} no longer holds {old!r}: update the case"
        file.write_text(text.replace(old, new, 1), encoding="utf-8")
    return edit


def delete(path: str):
    return lambda root: (root / path).unlink()


def copy_file(source: str, path: str):
    return lambda root: shutil.copy(root / source, root / path)


def language_without(code: str, folder: str):
    """The language has a lang file (English's, when it has none of its own yet) and the
    folder has no strings.xml."""
    def edit(root: Path) -> None:
        lang_file = root / f"assets/lang/lang_{code}.txt"
        if not lang_file.exists():
            shutil.copy(root / "assets/lang/lang_EN.txt", lang_file)
        (root / RES / folder / "strings.xml").unlink(missing_ok=True)
    return edit


def write(path: str, text: str):
    return lambda root: (root / path).write_text(text, encoding="utf-8")


# (what is broken, the edit, a part of the problem the check must report)
CASES = [
    ("XML not well formed", replace("</resources>", "</resource>", f"{RES}/values/styles.xml"),
     "styles.xml: not well-formed XML"),
    ("activity without a class", replace('".PexiloActivity"', '".GameActivity"', MANIFEST),
     "the activity com.pexilo.game.GameActivity has no file"),
    ("activity not an SDLActivity", replace("extends SDLActivity", "extends Object", ACTIVITY),
     "does not extend org.libsdl.app.SDLActivity"),
    ("SDLActivity not imported", replace("import org.libsdl.app.SDLActivity;", "", ACTIVITY),
     "does not extend org.libsdl.app.SDLActivity"),
    ("SDL loaded after the game", replace('{"SDL2", ', '{"pexilo", "SDL2", ', ACTIVITY),
     "SDL2 must come first"),
    ("game not the main library", replace('"pexilo"}', '"pexilo", "main"}', ACTIVITY),
     "pexilo must be last"),
    ("a library loaded but not packaged", replace("'SDL2_mixer', ", "", GRADLE),
     "loads SDL2_mixer, which android/app/build.gradle's cmake targets do not build"),
    ("getLibraries not overridden", replace("getLibraries()", "getArguments()", ACTIVITY),
     "does not override getLibraries()"),
    ("string reference", replace("@string/app_name", "@string/title", MANIFEST),
     "@string/title does not resolve"),
    ("style reference", replace("@style/PexiloTheme", "@style/GameTheme", MANIFEST),
     "@style/GameTheme does not resolve"),
    ("colour reference in res/", replace("@color/window_background", "@color/paper",
                                         f"{RES}/values/styles.xml"),
     "@color/paper does not resolve"),
    ("icon density missing", delete(f"{RES}/mipmap-xxhdpi/ic_launcher.png"),
     "mipmap-xxhdpi/ic_launcher.png is missing (144x144 px)"),
    ("icon of the wrong size", copy_file(f"{RES}/mipmap-mdpi/ic_launcher_round.png",
                                         f"{RES}/mipmap-hdpi/ic_launcher_round.png"),
     "mipmap-hdpi/ic_launcher_round.png is 48x48 px, expected 72x72"),
    ("adaptive foreground of the wrong size",
     copy_file(f"{RES}/mipmap-xhdpi/ic_launcher.png",
               f"{RES}/mipmap-xhdpi/ic_launcher_foreground.png"),
     "ic_launcher_foreground.png is 96x96 px, expected 216x216"),
    ("icon not a PNG", write(f"{RES}/mipmap-mdpi/ic_launcher.png", "GIF89a"),
     "mipmap-mdpi/ic_launcher.png is not a PNG file"),
    ("app name unlike the game's title", replace(">Pexilo<", ">Game<", f"{RES}/values/strings.xml"),
     "app_name is 'Game', but TextMenuTitle in assets/lang/lang_EN.txt is 'Pexilo'"),
    ("a language without its strings", language_without("DE", "values-de"),
     "values-de/strings.xml is missing"),
    ("a language's region", language_without("PT_BR", "values-pt-rBR"),
     "values-pt-rBR/strings.xml is missing"),
    ("a language's script", language_without("ZH_HANS", "values-b+zh+Hans"),
     "values-b+zh+Hans/strings.xml is missing"),
    ("a script's country for Android before 7.0", language_without("ZH_HANS", "values-zh-rCN"),
     "values-zh-rCN/strings.xml is missing"),
    ("a lang file that names no language", copy_file("assets/lang/lang_EN.txt",
                                                     "assets/lang/lang_German.txt"),
     "lang_German.txt: expected lang_<code>.txt"),
    ("minSdk", replace("minSdk 21", "minSdk 19", GRADLE), "minSdk is 19, expected 21"),
    ("targetSdk", replace("targetSdk 34", "targetSdk 33", GRADLE), "targetSdk is 33, expected 34"),
    ("CMake path", replace("path '../../CMakeLists.txt'", "path '../CMakeLists.txt'", GRADLE),
     "externalNativeBuild.cmake.path '../CMakeLists.txt' is not the repository's top-level"),
    ("CMake too old", replace("version '3.25.0+'", "version '3.22.1'", GRADLE),
     "CMake 3.22.1 is older than the project's minimum 3.25"),
    ("CMake version left to the plugin", replace("version '3.25.0+'", "", GRADLE),
     "externalNativeBuild.cmake sets no version"),
    ("assets folder", replace("['../../assets']", "['src/main/assets']", GRADLE),
     "does not name the repository's assets/ folder"),
    ("tests built for Android", replace("'-DPEXILO_BUILD_TESTS=OFF', ", "", GRADLE),
     "the CMake arguments lack -DPEXILO_BUILD_TESTS=OFF"),
    ("version not in CMakeLists.txt", replace("project(Pexilo VERSION ", "project(Pexilo VERSION v",
                                              "CMakeLists.txt"),
     "CMakeLists.txt has no project(Pexilo VERSION x.y.z)"),
    ("package id", replace("pexiloPackageId=com.pexilo.game", "pexiloPackageId=com.pexilo.kakuro",
                           "android/gradle.properties"),
     "pexiloPackageId com.pexilo.kakuro differs from PEXILO_PACKAGE_ID's default com.pexilo.game"),
    ("game not a shared library", replace("add_library(pexilo SHARED", "add_executable(pexilo",
                                          "src/CMakeLists.txt"),
     "src/CMakeLists.txt has no add_library(pexilo SHARED"),
    ("SDL's Java changed", replace("public class SDLActivity", "public class  SDLActivity",
                                   SDL_ACTIVITY),
     "SDLActivity.java differs from SDL's copy in SDL2-2.26.5.tar.xz"),
    ("SDL's Java missing", delete("android/app/src/main/java/org/libsdl/app/SDLSurface.java"),
     "SDLSurface.java is missing"),
    ("not SDL's Java",
     copy_file(SDL_ACTIVITY, "android/app/src/main/java/org/libsdl/app/Game.java"),
     "Game.java is not one of SDL's files"),
    ("orientation", replace('android:screenOrientation="portrait"',
                            'android:screenOrientation="landscape"', MANIFEST),
     "screenOrientation is landscape, not portrait"),
    ("orientation missing", replace('android:screenOrientation="portrait"', "", MANIFEST),
     "the activity has no screenOrientation"),
    ("a permission", replace("<application", '<uses-permission android:name="android.permission.'
                             'VIBRATE" />\n    <application', MANIFEST),
     "asks for android.permission.VIBRATE"),
    ("package attribute", replace("<manifest ", '<manifest package="com.pexilo.game" ', MANIFEST),
     "a package attribute is an error"),
    ("launcher not exported", replace('android:exported="true"', 'android:exported="false"',
                                      MANIFEST),
     "the launcher activity is not android:exported"),
]


class CheckAndroidTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.root = Path(self.temp.name)
        copy_repository(self.root)

    def tearDown(self):
        self.temp.cleanup()

    def test_untouched_copy_passes(self):
        self.assertEqual(check_android.check(self.root), [])

    def test_each_fault_is_named(self):
        for name, edit, expected in CASES:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as temp:
                    root = Path(temp)
                    shutil.copytree(self.root, root, dirs_exist_ok=True, symlinks=True)
                    edit(root)
                    problems = check_android.check(root)
                    self.assertTrue(any(expected in problem for problem in problems),
                                    f"expected a problem with {expected!r}, got {problems}")


if __name__ == "__main__":
    unittest.main()
