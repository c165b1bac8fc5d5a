#!/usr/bin/env bash
# Builds the Android APK with Gradle (android/), after finding every part of the toolchain it
# needs: the Android SDK with platform and build tools, an NDK r25 or newer, CMake 3.25 or
# newer, a JDK 17 to 21, and Gradle. When a part is missing it says which and how to get it
# (the exact sdkmanager command), and fails. Installs nothing itself.
#
#   tools/android-build.sh [debug|release|bundle] [--check] [Gradle arguments...]
#
# debug and release make an APK; bundle makes the release App Bundle (.aab) the store takes.
# Release builds are signed when the pexiloKeystore properties are given (app/build.gradle).
#
# --check only reports what was found and the Gradle command it would run.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

build_type=debug
check_only=0
gradle_args=()
for arg in "$@"; do
    case "$arg" in
        debug | release | bundle) build_type=$arg ;;
        --check) check_only=1 ;;
        -*) gradle_args+=("$arg") ;;
        *)
            echo "android-build: unknown argument '$arg'" \
                "(expected debug, release, bundle, --check or -P...)" >&2
            exit 2
            ;;
    esac
done

# The versions app/build.gradle asks for, read from it so that they have one source.
gradle_file=android/app/build.gradle
gradle_setting() {
    sed -n "s/^[[:space:]]*$1[[:space:]]*['\"]\{0,1\}\([0-9][0-9.]*\)['\"]\{0,1\}[[:space:]]*$/\1/p" \
        "$gradle_file" | head -n 1
}
compile_sdk=$(gradle_setting compileSdk)
build_tools=$(gradle_setting buildToolsVersion)
ndk_version=$(sed -n "s/.*findProperty('pexiloNdkVersion') ?: '\([0-9.]*\)'.*/\1/p" "$gradle_file" |
    head -n 1)
if [ -z "$compile_sdk" ] || [ -z "$build_tools" ] || [ -z "$ndk_version" ]; then
    echo "android-build: cannot read compileSdk, buildToolsVersion or the NDK version" \
        "from $gradle_file" >&2
    exit 2
fi
# The SDK's CMake to install when none is found; the build takes any 3.25 or newer.
sdk_cmake=3.30.5
min_ndk_major=25
min_cmake=3.25
min_jdk=17
max_jdk=21 # the newest Java that the wrapper's Gradle 8.5 runs on

missing=()      # what is missing, one line each
packages=()     # the sdkmanager packages that bring it
found=()        # what was found, for the report
props=()        # Gradle properties for what was found elsewhere than the defaults

# version_at_least A B: A >= B, both dotted numbers.
version_at_least() {
    [ "$(printf '%s\n%s\n' "$2" "$1" | sort -V | head -n 1)" = "$2" ]
}

# Pkg.Revision from a package's source.properties.
package_revision() {
    sed -n 's/^Pkg\.Revision[[:space:]]*=[[:space:]]*\([0-9][0-9.]*\).*/\1/p' \
        "$1/source.properties" 2>/dev/null | head -n 1
}

# --- Android SDK ---
sdk=""
for candidate in "${ANDROID_HOME:-}" "${ANDROID_SDK_ROOT:-}" "$HOME/Android/Sdk"; do
    if [ -n "$candidate" ] && [ -d "$candidate" ]; then
        sdk=$candidate
        break
    fi
done
if [ -z "$sdk" ]; then
    missing+=("Android SDK: none in \$ANDROID_HOME, \$ANDROID_SDK_ROOT or ~/Android/Sdk")
    sdk_root="$HOME/Android/Sdk"
else
    sdk_root=$sdk
    found+=("Android SDK: $sdk")
fi

# --- platform and build tools ---
if [ -n "$sdk" ] && [ -f "$sdk/platforms/android-$compile_sdk/android.jar" ]; then
    found+=("platform: android-$compile_sdk")
else
    missing+=("SDK platform android-$compile_sdk")
    packages+=("platforms;android-$compile_sdk")
fi
if [ -n "$sdk" ] && [ -d "$sdk/build-tools/$build_tools" ]; then
    found+=("build tools: $build_tools")
else
    missing+=("SDK build tools $build_tools")
    packages+=("build-tools;$build_tools")
fi

# --- NDK: the version build.gradle names, else ANDROID_NDK_HOME, else the newest r25+ ---
ndk=""
if [ -n "$sdk" ] && [ -n "$(package_revision "$sdk/ndk/$ndk_version")" ]; then
    ndk="$sdk/ndk/$ndk_version"
else
    for candidate in "${ANDROID_NDK_HOME:-}" "${ANDROID_NDK_ROOT:-}"; do
        revision=$( [ -n "$candidate" ] && package_revision "$candidate" || true)
        if [ -n "$revision" ] && [ "${revision%%.*}" -ge "$min_ndk_major" ]; then
            ndk=$candidate
            props+=("-PpexiloNdkPath=$candidate" "-PpexiloNdkVersion=$revision")
            break
        fi
    done
    if [ -z "$ndk" ] && [ -n "$sdk" ] && [ -d "$sdk/ndk" ]; then
        newest=""
        for dir in "$sdk"/ndk/*/; do
            revision=$(package_revision "${dir%/}")
            if [ -n "$revision" ] && [ "${revision%%.*}" -ge "$min_ndk_major" ] &&
                { [ -z "$newest" ] || version_at_least "$revision" "$newest"; }; then
                newest=$revision
                ndk=${dir%/}
            fi
        done
        [ -n "$newest" ] && props+=("-PpexiloNdkVersion=$newest")
    fi
fi
if [ -n "$ndk" ]; then
    found+=("NDK: $ndk ($(package_revision "$ndk"))")
else
    missing+=("NDK r$min_ndk_major or newer (build.gradle asks for $ndk_version)")
    packages+=("ndk;$ndk_version")
fi

# --- CMake: the SDK's, one on PATH (with ninja), or cmake.dir in android/local.properties ---
cmake_version_of() {
    "$1" --version 2>/dev/null | sed -n 's/^cmake version \([0-9][0-9.]*\).*/\1/p' | head -n 1
}
cmake_found=""
if [ -n "$sdk" ] && [ -d "$sdk/cmake" ]; then
    for dir in "$sdk"/cmake/*/; do
        version=$(cmake_version_of "${dir}bin/cmake")
        if [ -n "$version" ] && version_at_least "$version" "$min_cmake"; then
            cmake_found="${dir}bin/cmake ($version)"
        fi
    done
fi
if [ -z "$cmake_found" ] && [ -f android/local.properties ]; then
    cmake_dir=$(sed -n 's/^cmake\.dir[[:space:]]*=[[:space:]]*//p' android/local.properties | head -n 1)
    version=$( [ -n "$cmake_dir" ] && cmake_version_of "$cmake_dir/bin/cmake" || true)
    if [ -n "$version" ] && version_at_least "$version" "$min_cmake"; then
        cmake_found="$cmake_dir/bin/cmake ($version, cmake.dir)"
    fi
fi
cmake_note=""
path_cmake=$(command -v cmake || true)
if [ -z "$cmake_found" ] && [ -n "$path_cmake" ]; then
    version=$(cmake_version_of "$path_cmake")
    if [ -z "$version" ] || ! version_at_least "$version" "$min_cmake"; then
        cmake_note=" (the one on PATH, $path_cmake, is ${version:-of unknown version})"
    elif ! command -v ninja > /dev/null; then
        cmake_note=" (the one on PATH, $path_cmake, needs ninja on PATH too)"
    else
        cmake_found="$path_cmake ($version, on PATH)"
    fi
fi
if [ -n "$cmake_found" ]; then
    found+=("CMake: $cmake_found")
else
    missing+=("CMake $min_cmake or newer$cmake_note")
    packages+=("cmake;$sdk_cmake")
fi

# --- JDK 17 to 21: JAVA_HOME's, else the java on PATH ---
java_major() {
    # "17.0.9" gives 17, "1.8.0_392" gives 8.
    "$1" -version 2>&1 | sed -n 's/.*version "\([0-9][0-9]*\)\(\.\([0-9]*\)\)\{0,1\}.*/\1 \3/p' |
        head -n 1 | awk '{ print ($1 == 1) ? $2 : $1 }'
}
if [ -n "${JAVA_HOME:-}" ]; then
    java="$JAVA_HOME/bin/java"
else
    java=$(command -v java || true)
fi
major=$( [ -n "$java" ] && [ -x "$java" ] && java_major "$java" || true)
if [ -n "$major" ] && [ "$major" -ge "$min_jdk" ] && [ "$major" -le "$max_jdk" ]; then
    found+=("JDK: $java (Java $major)")
else
    jdk_hint="set JAVA_HOME to one (Debian: openjdk-17-jdk-headless)"
    missing+=("JDK $min_jdk to $max_jdk${major:+ ($java is Java $major)}: $jdk_hint")
fi

# --- Gradle: the wrapper in android/, else gradle on PATH ---
if [ -x android/gradlew ]; then
    gradle=./gradlew
    found+=("Gradle: android/gradlew (the wrapper; it fetches Gradle once)")
elif command -v gradle > /dev/null; then
    version=$(gradle --version 2>/dev/null | sed -n 's/^Gradle \([0-9][0-9.]*\).*/\1/p' | head -n 1)
    if [ -n "$version" ] && version_at_least "$version" 8.2; then
        gradle=gradle
        found+=("Gradle: $(command -v gradle) ($version)")
    else
        version=${version:-of unknown version}
        missing+=("Gradle 8.2 or newer: no android/gradlew, and the gradle on PATH is $version")
    fi
else
    missing+=("Gradle: no android/gradlew and no gradle on PATH")
fi

if [ "$build_type" = bundle ]; then
    task=bundleRelease
    outputs="$repo/android/app/build/outputs/bundle/release"
    kind=aab
else
    task=assemble${build_type^}
    outputs="$repo/android/app/build/outputs/apk/$build_type"
    kind=apk
fi
for line in "${found[@]}"; do
    echo "android-build: found $line"
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "android-build: cannot build the APK, missing:" >&2
    for line in "${missing[@]}"; do
        echo "  - $line" >&2
    done
    if [ ${#packages[@]} -gt 0 ]; then
        sdkmanager="$sdk_root/cmdline-tools/latest/bin/sdkmanager"
        echo >&2
        if [ ! -x "$sdkmanager" ]; then
            echo "Get the Android command-line tools" \
                "(https://developer.android.com/studio#command-line-tools-only)," >&2
            echo "unpack them so that $sdkmanager exists, then run:" >&2
        else
            echo "Install the SDK parts with:" >&2
        fi
        quoted=$(printf ' "%s"' "${packages[@]}")
        echo "  yes | \"$sdkmanager\" --sdk_root=\"$sdk_root\" --licenses" >&2
        echo "  \"$sdkmanager\" --sdk_root=\"$sdk_root\"$quoted" >&2
        [ -z "$sdk" ] && echo "  export ANDROID_HOME=\"$sdk_root\"" >&2
    fi
    exit 1
fi

command=(env "ANDROID_HOME=$sdk" "$gradle" "$task" "${props[@]}" "${gradle_args[@]}")
echo "android-build: in android/: ${command[*]}"
if [ "$check_only" -eq 1 ]; then
    exit 0
fi
[ -n "${JAVA_HOME:-}" ] || export JAVA_HOME="$(dirname "$(dirname "$(readlink -f "$java")")")"
(cd android && "${command[@]}")

package=$(find "$outputs" -maxdepth 1 -name "*.$kind" -print 2>/dev/null | head -n 1)
if [ -z "$package" ]; then
    echo "android-build: Gradle finished, but there is no .$kind in $outputs" >&2
    exit 1
fi
echo "android-build: the package is $package"
if [ "$kind" = apk ]; then
    echo "android-build: install it on a connected device with: adb install -r \"$package\""
fi
