#!/usr/bin/env python3
"""Tests of tools/android-build.sh's search for the Android toolchain, on fake SDK trees: what it
reports missing with the sdkmanager command that brings it, and which NDK, CMake and JDK it
picks when they are there (with --check, which stops before Gradle)."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "tools/android-build.sh"
NDK = "26.3.11579264"


def executable(path: Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("#!/bin/sh\n" + text, encoding="utf-8")
    path.chmod(0o755)


def package(path: Path, revision: str) -> None:
    path.mkdir(parents=True, exist_ok=True)
    (path / "source.properties").write_text(f"Pkg.Desc = fake\nPkg.Revision = {revision}\n",
                                            encoding="utf-8")


def fake_cmake(path: Path, version: str) -> None:
    executable(path, f'echo "cmake version {version}"\n')


def fake_jdk(home: Path, version: str) -> None:
    executable(home / "bin/java", f'echo \'openjdk version "{version}" 2024-01-16\' >&2\n')


def sdk(root: Path, ndks=(NDK,), cmake="3.30.5") -> Path:
    """An SDK tree with the parts the script looks for."""
    (root / "platforms/android-34").mkdir(parents=True)
    (root / "platforms/android-34/android.jar").write_bytes(b"")
    package(root / "build-tools/34.0.0", "34.0.0")
    for ndk in ndks:
        package(root / "ndk" / ndk, ndk)
    if cmake:
        fake_cmake(root / f"cmake/{cmake}/bin/cmake", cmake)
    return root


class AndroidBuildTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.dir = Path(self.temp.name)
        # A PATH whose cmake is too old, so that only the fake SDK's can qualify.
        self.bin = self.dir / "bin"
        fake_cmake(self.bin / "cmake", "3.22.1")
        fake_jdk(self.dir / "jdk17", "17.0.9")

    def tearDown(self):
        self.temp.cleanup()

    def run_script(self, *args, **env):
        environment = {k: v for k, v in os.environ.items()
                       if not k.startswith(("ANDROID_", "JAVA_HOME"))}
        environment.update(HOME=str(self.dir / "home"),
                           PATH=f"{self.bin}:{os.environ['PATH']}",
                           JAVA_HOME=str(self.dir / "jdk17"))
        environment.update({k: str(v) for k, v in env.items() if v is not None})
        for key in [k for k, v in env.items() if v is None]:
            environment.pop(key, None)
        return subprocess.run([str(SCRIPT), *args], capture_output=True, text=True,
                              env=environment, check=False)

    def test_missing_parts_are_named_with_the_sdkmanager_command(self):
        cases = [
            # (what there is, what is reported missing, the sdkmanager packages)
            ("nothing", {}, ["Android SDK: none", "NDK r25 or newer",
                             f"CMake 3.25 or newer (the one on PATH, {self.bin}/cmake, is 3.22.1)"],
             '"platforms;android-34" "build-tools;34.0.0" "ndk;26.3.11579264" "cmake;3.30.5"'),
            ("an SDK with an old NDK and no CMake",
             {"ANDROID_HOME": sdk(self.dir / "old", ndks=("23.2.8568313",), cmake=None)},
             ["NDK r25 or newer (build.gradle asks for 26.3.11579264)", "CMake 3.25 or newer"],
             '"ndk;26.3.11579264" "cmake;3.30.5"'),
            ("an old JDK",
             {"ANDROID_HOME": sdk(self.dir / "full"), "JAVA_HOME": self.dir / "jdk11"},
             ["JDK 17 to 21", "is Java 11"], None),
            ("a JDK too new for Gradle 8.5",
             {"ANDROID_HOME": self.dir / "full", "JAVA_HOME": self.dir / "jdk25"},
             ["JDK 17 to 21", "is Java 25"], None),
        ]
        fake_jdk(self.dir / "jdk11", "11.0.21")
        fake_jdk(self.dir / "jdk25", "25")
        for name, env, missing, packages in cases:
            with self.subTest(name):
                result = self.run_script("--check", **env)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                for text in missing:
                    self.assertIn(text, result.stderr)
                install = [l for l in result.stderr.splitlines()
                           if "--sdk_root" in l and "--licenses" not in l]
                if packages is None:
                    self.assertEqual(install, [])
                else:
                    self.assertEqual(len(install), 1, result.stderr)
                    self.assertTrue(install[0].endswith(packages), install[0])

    def test_found_toolchain_gives_the_gradle_command(self):
        alternative_ndk = self.dir / "ndk-r25c"
        package(alternative_ndk, "25.2.9519653")
        cases = [
            # (what there is, arguments, what the Gradle command holds and what it does not)
            ("the NDK build.gradle names", {"ANDROID_HOME": sdk(self.dir / "a")}, ["debug"],
             f"ANDROID_HOME={self.dir}/a ./gradlew assembleDebug", ["-PpexiloNdk"]),
            ("a release build with a package id", {"ANDROID_SDK_ROOT": self.dir / "a"},
             ["release", "-PpexiloPackageId=com.example.kakuro"],
             f"ANDROID_HOME={self.dir}/a ./gradlew assembleRelease "
             "-PpexiloPackageId=com.example.kakuro", ["-PpexiloNdk"]),
            ("the store's App Bundle", {"ANDROID_HOME": self.dir / "a"}, ["bundle"],
             "./gradlew bundleRelease", ["assemble"]),
            ("the newest r25+ NDK of the SDK",
             {"ANDROID_HOME": sdk(self.dir / "b", ndks=("23.2.8568313", "25.2.9519653",
                                                        "27.0.12077973"))}, [],
             "assembleDebug -PpexiloNdkVersion=27.0.12077973", ["-PpexiloNdkPath"]),
            ("ANDROID_NDK_HOME", {"ANDROID_HOME": sdk(self.dir / "c", ndks=()),
                                  "ANDROID_NDK_HOME": alternative_ndk}, [],
             f"-PpexiloNdkPath={alternative_ndk} -PpexiloNdkVersion=25.2.9519653", []),
        ]
        for name, env, args, command, absent in cases:
            with self.subTest(name):
                result = self.run_script("--check", *args, **env)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                line = [l for l in result.stdout.splitlines() if "in android/:" in l]
                self.assertEqual(len(line), 1, result.stdout)
                self.assertIn(command, line[0])
                for text in absent:
                    self.assertNotIn(text, line[0])

    def test_unknown_argument_is_refused(self):
        result = self.run_script("apk")
        self.assertEqual(result.returncode, 2)
        self.assertIn("unknown argument 'apk'", result.stderr)


if __name__ == "__main__":
    unittest.main()
