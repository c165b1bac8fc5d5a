#!/usr/bin/env python3
"""Checks the Android project under android/ against the rest of the repository, without an
Android SDK: the parts a Gradle build would only find wrong on an Android machine (XML, the
activity and its libraries, resources, icons, SDK levels, the paths to the native build and
the assets, the package id, SDL's Java files) and the native side it relies on.

Prints each problem and exits 1; exits 0 when there is none. --root checks another copy of
the repository (the self-test uses it). Python's standard library only.
"""

import argparse
import functools
import re
import sys
import tarfile
import xml.etree.ElementTree as ET
from pathlib import Path

ANDROID_NS = "{http://schemas.android.com/apk/res/android}"
MIN_SDK = 21
TARGET_SDK = 34
COMPILE_SDK = 34
MIN_CMAKE = (3, 25)
# Launcher icons are 48 dp, adaptive icon layers 108 dp; px per dp at each density.
DENSITIES = {"mdpi": 1.0, "hdpi": 1.5, "xhdpi": 2.0, "xxhdpi": 3.0, "xxxhdpi": 4.0}
ICON_DP = 48
ADAPTIVE_DP = 108
# Gradle's outputs, which hold XML files of their own.
GENERATED_DIRS = {"build", ".gradle", ".cxx", ".externalNativeBuild"}
SDL_JAVA_DIR = "app/src/main/java/org/libsdl/app"
MANIFEST = "android/app/src/main/AndroidManifest.xml"
REQUIRED_CMAKE_ARGUMENTS = ["-DPEXILO_BUILD_TESTS=OFF", "-DPEXILO_BUILD_BENCHMARKS=OFF",
                            "-DANDROID_STL=c++_shared"]
# Resource types kept in values*/ files, by the element that declares them.
VALUE_TYPES = {"string": "string", "color": "color", "style": "style", "dimen": "dimen",
               "bool": "bool", "integer": "integer"}
# The folders a language with a script also needs for Android before 7.0, by lang file code.
OLDER_ANDROID_FOLDERS = {"ZH_HANS": ["values-zh-rCN"]}
RESOURCE_REF = re.compile(r"^@(?!android:)(?:\+)?([a-z]+)/([A-Za-z0-9_.]+)$")


class Project:
    """The files of one copy of the repository, and the problems found in them."""

    def __init__(self, root: Path):
        self.root = root
        self.android = root / "android"
        self.app = self.android / "app"
        self.main = self.app / "src/main"
        self.res = self.main / "res"
        self.problems: list[str] = []
        self._xml: dict[Path, ET.Element | None] = {}

    def problem(self, text: str) -> None:
        self.problems.append(text)

    def rel(self, path: Path) -> str:
        try:
            return str(path.relative_to(self.root))
        except ValueError:
            return str(path)

    def read(self, path: Path) -> str | None:
        try:
            return path.read_text(encoding="utf-8")
        except (OSError, UnicodeDecodeError) as error:
            self.problem(f"{self.rel(path)}: cannot read it ({error})")
            return None

    def xml(self, path: Path) -> ET.Element | None:
        """The parsed file, or None (reported once) when it is missing or not well formed."""
        if path not in self._xml:
            try:
                self._xml[path] = ET.parse(path).getroot()
            except FileNotFoundError:
                self.problem(f"{self.rel(path)} is missing")
                self._xml[path] = None
            except ET.ParseError as error:
                self.problem(f"{self.rel(path)}: not well-formed XML: {error}")
                self._xml[path] = None
        return self._xml[path]


def strip_comments(source: str) -> str:
    """Java or Groovy source without its comments (string literals here hold no //)."""
    return re.sub(r"//[^\n]*|/\*.*?\*/", " ", source, flags=re.S)


def png_size(path: Path) -> tuple[int, int] | None:
    """Width and height from a PNG's header, or None if it is not a PNG."""
    with path.open("rb") as f:
        header = f.read(24)
    if len(header) < 24 or header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return None
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def menu_title(text: str) -> str | None:
    """TextMenuTitle's text in a lang file (Key;;;Text lines, as the game reads them)."""
    for line in text.lstrip("\ufeff").split("\n"):
        fields = line.rstrip("\r").split(";;;")
        if len(fields) == 2 and fields[0] == "TextMenuTitle":
            return fields[1]
    return None


def android_string_value(text: str) -> str:
    """A string resource's text with Android's backslash escapes undone."""
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


@functools.lru_cache(maxsize=None)
def sdl_java_files(tarball: Path, mtime: float) -> dict[str, bytes]:
    """SDL's android-project Java sources in the release tarball, by file name."""
    del mtime  # part of the cache key only
    files = {}
    pattern = re.compile(r"^[^/]+/android-project/" + re.escape(SDL_JAVA_DIR) + r"/([^/]+\.java)$")
    with tarfile.open(tarball, "r:xz") as tar:
        for member in tar:
            match = pattern.match(member.name)
            if match and member.isfile():
                files[match.group(1)] = tar.extractfile(member).read()
    return files


def check_xml_files(p: Project) -> None:
    for path in sorted(p.android.rglob("*.xml")):
        if not GENERATED_DIRS.intersection(path.relative_to(p.android).parts):
            p.xml(path)


def gradle_value(p: Project, gradle: str, name: str) -> str | None:
    match = re.search(rf"^\s*{name}\s*(?:=\s*)?['\"]?([\w.+-]+)['\"]?\s*$", gradle, re.M)
    if match is None:
        p.problem(f"android/app/build.gradle sets no {name}")
        return None
    return match.group(1)


def cmake_block(gradle: str) -> str:
    """The android { externalNativeBuild { cmake { ... } } } block (the one with a path)."""
    match = re.search(r"externalNativeBuild\s*\{\s*cmake\s*\{([^}]*\bpath\b[^}]*)\}", gradle)
    return match.group(1) if match else ""


def gradle_targets(gradle: str) -> list[str]:
    """The CMake targets app/build.gradle builds and packages (targets 'a', 'b', ...)."""
    line = re.search(r"^\s*targets\b(.*)$", strip_comments(gradle), re.M)
    return re.findall(r"['\"]([^'\"]+)['\"]", line.group(1)) if line else []


def check_gradle(p: Project) -> str | None:
    """Checks app/build.gradle; returns its namespace."""
    source = p.read(p.app / "build.gradle")
    if source is None:
        return None
    gradle = strip_comments(source)
    for name, expected in (("minSdk", MIN_SDK), ("targetSdk", TARGET_SDK),
                           ("compileSdk", COMPILE_SDK)):
        value = gradle_value(p, gradle, name)
        if value is not None and value != str(expected):
            p.problem(f"android/app/build.gradle: {name} is {value}, expected {expected}")

    block = cmake_block(gradle)
    path = re.search(r"\bpath\s*(?:=\s*)?['\"]([^'\"]+)['\"]", block)
    top_level = p.root / "CMakeLists.txt"
    if path is None:
        p.problem("android/app/build.gradle: externalNativeBuild.cmake sets no path")
    elif (p.app / path.group(1)).resolve() != top_level.resolve():
        p.problem(f"android/app/build.gradle: externalNativeBuild.cmake.path '{path.group(1)}' "
                  "is not the repository's top-level CMakeLists.txt")
    version = re.search(r"\bversion\s*(?:=\s*)?['\"]([\d.]+)\+?['\"]", block)
    if version is None:
        p.problem("android/app/build.gradle: externalNativeBuild.cmake sets no version, and "
                  f"the plugin's default CMake is older than {MIN_CMAKE[0]}.{MIN_CMAKE[1]}")
    else:
        numbers = tuple(int(n) for n in version.group(1).split(".")[:2])
        if numbers < MIN_CMAKE:
            p.problem(f"android/app/build.gradle: CMake {version.group(1)} is older than the "
                      f"project's minimum {MIN_CMAKE[0]}.{MIN_CMAKE[1]}")

    assets = re.search(r"assets\.srcDirs\s*=\s*\[([^\]]*)\]", gradle)
    dirs = re.findall(r"['\"]([^'\"]+)['\"]", assets.group(1)) if assets else []
    if not any((p.app / d).resolve() == (p.root / "assets").resolve() for d in dirs):
        p.problem("android/app/build.gradle: sourceSets.main.assets.srcDirs "
                  f"{dirs} does not name the repository's assets/ folder")
    if not (p.root / "assets").is_dir():
        p.problem("assets/ is missing")

    for argument in REQUIRED_CMAKE_ARGUMENTS + ["-DPEXILO_PACKAGE_ID=${pexiloPackageId}"]:
        if argument not in gradle:
            p.problem(f"android/app/build.gradle: the CMake arguments lack {argument}")
    if "pexilo" not in gradle_targets(gradle):
        p.problem("android/app/build.gradle: externalNativeBuild.cmake.targets does not name "
                  "'pexilo'")

    cmake_lists = p.read(top_level)
    if cmake_lists is not None and not re.search(
            r"project\s*\(\s*Pexilo\s+VERSION\s+\d+\.\d+\.\d+", cmake_lists):
        p.problem("CMakeLists.txt has no project(Pexilo VERSION x.y.z), which "
                  "android/app/build.gradle reads the app's version from")

    namespace = re.search(r"^\s*namespace\s*(?:=\s*)?['\"]([\w.]+)['\"]", gradle, re.M)
    if namespace is None:
        p.problem("android/app/build.gradle sets no namespace")
        return None
    return namespace.group(1)


def check_package_id(p: Project) -> None:
    properties = p.read(p.android / "gradle.properties")
    cmake = p.read(p.root / "src/CMakeLists.txt")
    if properties is None or cmake is None:
        return
    gradle_id = re.search(r"^\s*pexiloPackageId\s*=\s*(\S+)\s*$", properties, re.M)
    cmake_id = re.search(r'set\s*\(\s*PEXILO_PACKAGE_ID\s+"([^"]*)"\s+CACHE', cmake)
    if gradle_id is None:
        p.problem("android/gradle.properties sets no pexiloPackageId")
    if cmake_id is None:
        p.problem("src/CMakeLists.txt sets no default for PEXILO_PACKAGE_ID")
    if gradle_id and cmake_id and gradle_id.group(1) != cmake_id.group(1):
        p.problem(f"android/gradle.properties: pexiloPackageId {gradle_id.group(1)} differs "
                  f"from PEXILO_PACKAGE_ID's default {cmake_id.group(1)} in src/CMakeLists.txt")
    if not re.search(r"add_library\s*\(\s*pexilo\s+SHARED\b", strip_cmake_comments(cmake)):
        p.problem("src/CMakeLists.txt has no add_library(pexilo SHARED ...): on Android the game "
                  "must be the shared library libpexilo.so that SDLActivity loads")


def strip_cmake_comments(source: str) -> str:
    return re.sub(r"#[^\n]*", "", source)


def launcher_activity(p: Project, manifest: ET.Element) -> ET.Element | None:
    for activity in manifest.iter("activity"):
        for intent_filter in activity.iter("intent-filter"):
            actions = {a.get(ANDROID_NS + "name") for a in intent_filter.iter("action")}
            categories = {c.get(ANDROID_NS + "name") for c in intent_filter.iter("category")}
            if ("android.intent.action.MAIN" in actions
                    and "android.intent.category.LAUNCHER" in categories):
                return activity
    p.problem(f"{MANIFEST} has no activity with a MAIN/LAUNCHER intent filter")
    return None


def check_manifest(p: Project, namespace: str | None) -> ET.Element | None:
    manifest = p.xml(p.main / "AndroidManifest.xml")
    if manifest is None:
        return None
    if manifest.get("package") is not None:
        p.problem(f"{MANIFEST}: a package attribute is an error with Android Gradle "
                  "Plugin 8; the namespace comes from android/app/build.gradle")
    for permission in manifest.iter("uses-permission"):
        p.problem(f"{MANIFEST} asks for {permission.get(ANDROID_NS + 'name')}, but the game "
                  "uses no permission")
    activity = launcher_activity(p, manifest)
    if activity is None:
        return manifest
    orientation = activity.get(ANDROID_NS + "screenOrientation")
    if orientation is None:
        p.problem(f"{MANIFEST}: the activity has no screenOrientation; the game is portrait")
    elif orientation != "portrait":
        p.problem(f"{MANIFEST}: the activity's screenOrientation is {orientation}, "
                  "not portrait")
    if activity.get(ANDROID_NS + "exported") != "true":
        p.problem(f"{MANIFEST}: the launcher activity is not android:exported=\"true\"")
    name = activity.get(ANDROID_NS + "name") or ""
    if name and "." in name and not name.startswith("."):
        check_activity_class(p, name)
    elif name and namespace is not None:
        # ".Name" and "Name" are relative to the namespace.
        check_activity_class(p, f"{namespace}.{name.lstrip('.')}")
    elif not name:
        p.problem(f"{MANIFEST}: the launcher activity has no android:name")
    return manifest


def check_activity_class(p: Project, class_name: str) -> None:
    package, _, simple = class_name.rpartition(".")
    path = p.main / "java" / package.replace(".", "/") / f"{simple}.java"
    if not path.is_file():
        p.problem(f"{MANIFEST}: the activity {class_name} has no file {p.rel(path)}")
        return
    source = p.read(path)
    if source is None:
        return
    java = strip_comments(source)
    if not re.search(rf"^\s*package\s+{re.escape(package)}\s*;", java, re.M):
        p.problem(f"{p.rel(path)} is not in package {package}")
    extends = re.search(rf"\bclass\s+{re.escape(simple)}\s+extends\s+([\w.]+)", java)
    parent = extends.group(1) if extends else None
    imported = re.search(r"^\s*import\s+org\.libsdl\.app\.SDLActivity\s*;", java, re.M)
    if not (parent == "org.libsdl.app.SDLActivity" or (parent == "SDLActivity" and imported)):
        p.problem(f"{p.rel(path)}: {class_name} does not extend org.libsdl.app.SDLActivity")
        return
    body = re.search(r"\bgetLibraries\s*\(\s*\)\s*\{.*?return\s+new\s+String\s*\[\s*\]\s*"
                     r"\{([^}]*)\}", java, re.S)
    if body is None:
        p.problem(f"{p.rel(path)}: {simple} does not override getLibraries() with "
                  "return new String[] {...}")
        return
    libraries = re.findall(r'"([^"\\]*)"', body.group(1))
    if not libraries or libraries[0] != "SDL2":
        p.problem(f"{p.rel(path)}: getLibraries() returns {libraries}: SDL2 must come first")
    if not libraries or libraries[-1] != "pexilo":
        p.problem(f"{p.rel(path)}: getLibraries() returns {libraries}: pexilo must be last, "
                  "the main library whose SDL_main runs")
    gradle = p.read(p.app / "build.gradle")
    built = gradle_targets(gradle) if gradle is not None else []
    for library in libraries:
        if library not in built:
            p.problem(f"{p.rel(path)}: getLibraries() loads {library}, which "
                      "android/app/build.gradle's cmake targets do not build and package")


def value_names(p: Project) -> dict[str, set[str]]:
    """Names declared in res/values*/ files, by resource type."""
    names: dict[str, set[str]] = {t: set() for t in VALUE_TYPES.values()}
    for path in sorted(p.res.glob("values*/*.xml")):
        root = p.xml(path)
        if root is None:
            continue
        for element in root:
            kind = VALUE_TYPES.get(element.tag)
            if kind is not None and element.get("name"):
                names[kind].add(element.get("name"))
    return names


def resolves(p: Project, names: dict[str, set[str]], kind: str, name: str) -> bool:
    if kind in names:
        return name in names[kind]
    return any(path.stem == name for path in p.res.glob(f"{kind}*/*")
               if path.suffix in (".png", ".webp", ".xml"))


def check_references(p: Project, manifest: ET.Element | None) -> None:
    """Every @type/name in the manifest and in res/ names a resource that exists."""
    names = value_names(p)
    sources = [(p.main / "AndroidManifest.xml", manifest)] if manifest is not None else []
    sources += [(path, p.xml(path)) for path in sorted(p.res.rglob("*.xml"))]
    for path, root in sources:
        if root is None:
            continue
        for element in root.iter():
            for value in list(element.attrib.values()) + [(element.text or "").strip()]:
                match = RESOURCE_REF.match(value)
                if match and not resolves(p, names, match.group(1), match.group(2)):
                    p.problem(f"{p.rel(path)}: {value} does not resolve in res/")


def check_png_sizes(p: Project, name: str, dp: int) -> None:
    for density, scale in DENSITIES.items():
        path = p.res / f"mipmap-{density}/{name}.png"
        expected = round(dp * scale)
        if not path.is_file():
            p.problem(f"{p.rel(path)} is missing ({expected}x{expected} px)")
            continue
        size = png_size(path)
        if size is None:
            p.problem(f"{p.rel(path)} is not a PNG file")
        elif size != (expected, expected):
            p.problem(f"{p.rel(path)} is {size[0]}x{size[1]} px, expected {expected}x{expected}")


def check_icons(p: Project, manifest: ET.Element | None) -> None:
    checked: set[str] = set()

    def check_once(name: str, dp: int) -> None:
        if name not in checked:
            checked.add(name)
            check_png_sizes(p, name, dp)

    application = manifest.find("application") if manifest is not None else None
    if application is None:
        if manifest is not None:
            p.problem(f"{MANIFEST} has no application element")
        return
    if application.get(ANDROID_NS + "icon") is None:
        p.problem(f"{MANIFEST}: the application has no android:icon")
    for attribute in ("icon", "roundIcon"):
        value = application.get(ANDROID_NS + attribute)
        match = RESOURCE_REF.match(value or "")
        if not match or match.group(1) != "mipmap":
            if value is not None:
                p.problem(f"{MANIFEST}: android:{attribute} {value} is not a @mipmap")
            continue
        check_once(match.group(2), ICON_DP)
        adaptive = p.res / f"mipmap-anydpi-v26/{match.group(2)}.xml"
        root = p.xml(adaptive) if adaptive.is_file() else None
        layer = root.find("foreground") if root is not None else None
        if layer is None:
            continue
        drawable = RESOURCE_REF.match(layer.get(ANDROID_NS + "drawable", ""))
        if drawable and drawable.group(1) == "mipmap":
            check_once(drawable.group(2), ADAPTIVE_DP)


def values_folders(code: str) -> list[str] | None:
    """The resource folders of a lang file's code (DE, PT_BR, ZH_HANS); none for a code that is
    not a language, a region or a script."""
    match = re.fullmatch(r"([A-Z]{2,3})(?:_([A-Z]{4}))?(?:_([A-Z]{2}))?", code)
    if match is None:
        return None
    language, script, region = match.group(1).lower(), match.group(2), match.group(3)
    # English is the default language, the others have their own folder.
    if code == "EN":
        return ["values"]
    if script is None:
        return [f"values-{language}" + (f"-r{region}" if region else "")]
    # Android 7.0 and later match a script in the BCP 47 form; the earlier ones know the
    # language by its country only.
    folders = ["values-b+" + "+".join(filter(None, (language, script.title(), region)))]
    return folders + OLDER_ANDROID_FOLDERS.get(code, [])


def check_app_name(p: Project) -> None:
    lang_files = sorted((p.root / "assets/lang").glob("lang_*.txt"))
    if not any(f.name == "lang_EN.txt" for f in lang_files):
        p.problem("assets/lang/lang_EN.txt is missing")
    for lang_file in lang_files:
        folders = values_folders(lang_file.stem[len("lang_"):])
        if folders is None:
            p.problem(f"{p.rel(lang_file)}: expected lang_<code>.txt with a code like DE, PT_BR "
                      "or ZH_HANS")
            continue
        text = p.read(lang_file)
        title = menu_title(text) if text is not None else None
        if title is None:
            if text is not None:
                p.problem(f"{p.rel(lang_file)} has no TextMenuTitle;;;<name> line")
            continue
        for folder in folders:
            strings = p.res / folder / "strings.xml"
            root = p.xml(strings)
            if root is None:
                continue
            found = [e for e in root.iter("string") if e.get("name") == "app_name"]
            app_name = android_string_value(found[0].text or "") if found else None
            if app_name != title:
                p.problem(f"{p.rel(strings)}: app_name is {app_name!r}, but TextMenuTitle in "
                          f"{p.rel(lang_file)} is {title!r} (tools/android-resources.py "
                          "writes it)")


def check_sdl_java(p: Project) -> None:
    tarballs = sorted((p.root / "third_party").glob("SDL2-*.tar.xz"))
    if len(tarballs) != 1:
        p.problem(f"third_party/ holds {len(tarballs)} SDL2-*.tar.xz tarballs, expected one")
        return
    tarball = tarballs[0].resolve()
    try:
        expected = sdl_java_files(tarball, tarball.stat().st_mtime)
    except (OSError, tarfile.TarError, EOFError, ValueError) as error:
        p.problem(f"{p.rel(tarballs[0])}: cannot read it ({error})")
        return
    if not expected:
        p.problem(f"{p.rel(tarballs[0])} holds no android-project/{SDL_JAVA_DIR}/*.java")
        return
    folder = p.android / SDL_JAVA_DIR
    present = {path.name: path for path in folder.glob("*.java")}
    for name in sorted(expected.keys() - present.keys()):
        p.problem(f"{p.rel(folder / name)} is missing (SDL's copy is in {tarballs[0].name})")
    for name in sorted(present.keys() - expected.keys()):
        p.problem(f"{p.rel(present[name])} is not one of SDL's files in {tarballs[0].name}")
    for name in sorted(expected.keys() & present.keys()):
        if present[name].read_bytes() != expected[name]:
            p.problem(f"{p.rel(present[name])} differs from SDL's copy in {tarballs[0].name}")


def check(root: Path) -> list[str]:
    """The problems of the Android project in the repository at root; empty when none."""
    p = Project(root)
    if not p.android.is_dir():
        return [f"{p.rel(p.android)} is missing"]
    check_xml_files(p)
    namespace = check_gradle(p)
    check_package_id(p)
    manifest = check_manifest(p, namespace)
    check_references(p, manifest)
    check_icons(p, manifest)
    check_app_name(p)
    check_sdl_java(p)
    return p.problems


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[2],
                        help="the repository to check (default: this one)")
    args = parser.parse_args()
    problems = check(args.root)
    for problem in problems:
        print(f"check_android: {problem}", file=sys.stderr)
    if problems:
        print(f"check_android: {len(problems)} problem(s) in the Android project", file=sys.stderr)
        return 1
    print("check_android: the Android project agrees with the repository")
    return 0


if __name__ == "__main__":
    sys.exit(main())
