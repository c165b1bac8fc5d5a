#!/usr/bin/env python3
"""Tests of android/app/build.gradle's own logic, run by Groovy against a stand-in of the Gradle
DSL (run_app_gradle.groovy): the version read from the top-level CMakeLists.txt, the package
id given to the app and to CMake, and the release signing from its four properties."""

import concurrent.futures
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

REPO = pathlib.Path(__file__).resolve().parents[2]
STAND_IN = REPO / "tests/android/run_app_gradle.groovy"


def gradle_properties():
    """android/gradle.properties as Gradle hands it to the build script."""
    pairs = {}
    for line in (REPO / "android/gradle.properties").read_text().splitlines():
        if line.strip() and not line.lstrip().startswith("#") and "=" in line:
            key, value = line.split("=", 1)
            pairs[key.strip()] = value.strip()
    return pairs


def java_home():
    javac = pathlib.Path(shutil.which("javac")).resolve()
    return str(javac.parent.parent)


class AppGradleTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.temp.name)

    def tearDown(self):
        self.temp.cleanup()

    def fixture(self, name, version_line=None, keystore=False):
        """A copy of app/build.gradle under name/android/app, beside its CMakeLists.txt."""
        top = self.root / name
        app = top / "android/app"
        app.mkdir(parents=True)
        shutil.copy(REPO / "android/app/build.gradle", app / "build.gradle")
        cmake = (REPO / "CMakeLists.txt").read_text()
        if version_line is not None:
            lines = [version_line if l.startswith("project(Pexilo") else l
                     for l in cmake.splitlines()]
            cmake = "\n".join(lines) + "\n"
        (top / "CMakeLists.txt").write_text(cmake)
        if keystore:
            (top / "upload.jks").write_bytes(b"keystore")
        return app

    def run_gradle(self, app, properties):
        environment = dict(os.environ, JAVA_HOME=java_home())
        args = [f"{k}={v}" for k, v in properties.items() if v is not None]
        run = subprocess.run(["groovy", str(STAND_IN), str(app), *args], capture_output=True,
                             text=True, env=environment, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        return json.loads(run.stdout)

    def test_script_logic(self):
        defaults = gradle_properties()
        signing = {"pexiloKeystore": "../../upload.jks", "pexiloKeystorePassword": "store",
                   "pexiloKeyAlias": "upload", "pexiloKeyPassword": "key"}
        cases = [
            # (name, fixture arguments, properties, expected calls or {"error": part})
            ("defaults", {}, {},
             {"android.defaultConfig.applicationId": [defaults["pexiloPackageId"]],
              "android.namespace": ["com.pexilo.game"]}),
            ("version from CMake", {"version_line": "project(Pexilo VERSION 2.3.4 LANGUAGES CXX)"},
             {}, {"android.defaultConfig.versionName": ["2.3.4"],
                  "android.defaultConfig.versionCode": ["20304"]}),
            ("no version in CMake", {"version_line": "project(Pexilo LANGUAGES CXX)"}, {},
             {"error": "has no 'project(Pexilo VERSION x.y.z'"}),
            ("a minor version too large", {"version_line": "project(Pexilo VERSION 1.100.0)"}, {},
             {"error": "minor and patch must be below 100"}),
            ("package id given", {}, {"pexiloPackageId": "com.example.kakuro"},
             {"android.defaultConfig.applicationId": ["com.example.kakuro"]}),
            ("package id not a package name", {}, {"pexiloPackageId": "kakuro"},
             {"error": "'kakuro' is not a package name"}),
            ("no package id", {}, {"pexiloPackageId": None},
             {"error": "No pexiloPackageId"}),
            ("keystore without its passwords", {"keystore": True},
             {"pexiloKeystore": "../../upload.jks"},
             {"error": "pexiloKeystore is set, but not pexiloKeystorePassword, pexiloKeyAlias, "
                       "pexiloKeyPassword"}),
            ("keystore that is not there", {}, signing, {"error": "pexiloKeystore: no file"}),
            ("signed release", {"keystore": True}, signing,
             {"android.signingConfigs.release.keyAlias": ["upload"],
              # the config it names (the stand-in records a property read by its path)
              "android.buildTypes.release.signingConfig":
                  ["android.buildTypes.release.signingConfigs.release"]}),
        ]

        def run(index_case):
            index, (_, fixture, given, _) = index_case
            properties = dict(defaults)
            properties.update(given)
            return self.run_gradle(self.fixture(f"case{index}", **fixture), properties)

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = list(pool.map(run, enumerate(cases)))
        for index, ((name, _, given, expected), calls) in enumerate(zip(cases, results)):
            with self.subTest(name):
                if "error" in expected:
                    self.assertIn(expected["error"], calls.get("error", ""), calls)
                    continue
                self.assertNotIn("error", calls)
                for key, value in expected.items():
                    self.assertEqual(calls.get(key), value, key)
                package_id = calls["android.defaultConfig.applicationId"][0]
                self.assertIn(f"-DPEXILO_PACKAGE_ID={package_id}",
                              calls["android.defaultConfig.externalNativeBuild.cmake.arguments"])
                store = calls.get("android.signingConfigs.release.storeFile")
                if "pexiloKeystore" in given:
                    keystore = (self.root / f"case{index}/upload.jks").resolve()
                    self.assertEqual(store, [str(keystore)])
                else:
                    self.assertIsNone(store)
                    self.assertNotIn("android.buildTypes.release.signingConfig", calls)

if __name__ == "__main__":
    unittest.main()
