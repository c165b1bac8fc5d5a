#!/usr/bin/env python3
"""Compiles (syntax only) every C++ source the Android build compiles, as Android sees it:
__ANDROID__ defined, SDL 2.26.5's headers from third_party/ (the vendored desktop build's
compile commands carry them and the flags of each library), and the JNI header of Debian's
JDK; once with GCC and libstdc++, and once with clang 14 and libc++ 14, the compiler and
standard library of NDK r25. The Android-only parts (PlatformAndroid.cpp and every
__ANDROID__ branch) are compiled nowhere else on this machine."""

import argparse
import concurrent.futures
import json
import pathlib
import shlex
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
# Left out of the Android build (src/CMakeLists.txt): the web's platform and the HTTP collector.
NOT_ON_ANDROID = ("Engine/PlatformWeb.cpp", "Managers/AnalyticsCollector.cpp")
ANDROID_ONLY = "Engine/PlatformAndroid.cpp"
# Proves that the flags reach the compiler: it only compiles as Android code with JNI.
PROBE = """#ifndef __ANDROID__
#error __ANDROID__ is not defined
#endif
#include <jni.h>
#include <SDL_system.h>
void* ProbeJni() { return SDL_AndroidGetJNIEnv(); }
jint ProbeVersion() { return JNI_VERSION_1_6; }
"""


def fail(message):
    print(f"compile_android_sources: {message}", file=sys.stderr)
    sys.exit(1)


def jni_include_dirs():
    """The include folders of the first JDK under /usr/lib/jvm that has jni.h."""
    for jdk in sorted(pathlib.Path("/usr/lib/jvm").glob("java-*-openjdk-*")):
        if (jdk / "include/jni.h").is_file() and (jdk / "include/linux/jni_md.h").is_file():
            return [jdk / "include", jdk / "include/linux"]
    fail("no JDK with include/jni.h under /usr/lib/jvm (Debian: openjdk-17-jdk-headless)")


def android_command(entry, source, extra):
    """The entry's compile command for source, syntax only, as for Android."""
    args = shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-c"):
            skip = arg == "-o"
            continue
        if arg == entry["file"]:
            continue
        out.append(arg)
    return out + ["-fsyntax-only", "-D__ANDROID__"] + extra + [str(source)]


# The NDK's compiler and standard library, as near as Debian has them.
CLANG = ["clang++-14", "-stdlib=libc++"]


def with_clang(command):
    """The same compile with clang and libc++ in place of GCC and libstdc++."""
    return CLANG + command[1:]


def compile_one(command, cwd):
    run = subprocess.run(command, capture_output=True, text=True, cwd=cwd)
    return run.returncode, run.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=str(ROOT / "build/vendored"),
                        help="a configured build with PEXILO_VENDORED_DEPS=ON")
    parser.add_argument("--jobs", type=int, default=8)
    args = parser.parse_args()
    database = pathlib.Path(args.build) / "compile_commands.json"
    if not database.is_file():
        fail(f"{database} is missing: configure the vendored build first")
    entries = json.loads(database.read_text())
    src = ROOT / "src"
    ours = [e for e in entries if pathlib.Path(e["file"]).is_relative_to(src)]
    by_file = {pathlib.Path(e["file"]).relative_to(src).as_posix(): e for e in ours}
    if "Engine/Platform.cpp" not in by_file:
        fail(f"{database} does not compile src/Engine/Platform.cpp")
    engine = by_file["Engine/Platform.cpp"]
    extra = [f"-I{d}" for d in jni_include_dirs()]

    jobs = [(name, android_command(e, src / name, extra))
            for name, e in sorted(by_file.items()) if name not in NOT_ON_ANDROID]
    jobs.append((ANDROID_ONLY, android_command(engine, src / ANDROID_ONLY, extra)))
    jobs += [(f"{name} (clang, libc++)", with_clang(command)) for name, command in jobs]
    with tempfile.TemporaryDirectory() as tmp:
        probe = pathlib.Path(tmp) / "probe.cpp"
        probe.write_text(PROBE)
        for command in (android_command(engine, probe, extra),
                        with_clang(android_command(engine, probe, extra))):
            status, errors = compile_one(command, engine["directory"])
            if status != 0:
                fail(f"the Android probe does not compile with {command[0]}:\n{errors}")
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda job: (job[0], *compile_one(job[1], engine["directory"])),
                                    jobs))
    failed = [(name, errors) for name, status, errors in results if status != 0]
    for name, errors in failed:
        print(f"--- src/{name}\n{errors}", file=sys.stderr)
    if failed:
        fail(f"{len(failed)} of {len(jobs)} compiles of the Android sources fail")
    print(f"{len(jobs) // 2} sources compile for Android with GCC and with clang 14 and libc++ "
          "(syntax only, with JNI and SDL 2.26.5)")


if __name__ == "__main__":
    main()
