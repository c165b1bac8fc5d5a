#!/usr/bin/env bash
# Builds the SDL family and FreeType for the web from the tarballs in third_party/ into
# build/web-deps/prefix, once: a library is built again only when its tarball, its patches
# (third_party/<tarball name>-*.patch, applied in name order) or its options change.
# Needs Debian's emscripten; no network.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/web-deps
prefix=$out/prefix
jobs=${JOBS:-$(nproc)}
mkdir -p "$out/src" "$out/build" "$prefix/include"

# Debian's node may not be first on the PATH; emscripten's optimiser needs Debian's modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}

(cd third_party && sha256sum --quiet -c <(sed 's/ (.*)$//' SHA256SUMS.txt))

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix"
        "-DCMAKE_FIND_ROOT_PATH=$prefix" "-DSDL2_DIR=$prefix/lib/cmake/SDL2"
        -DBUILD_SHARED_LIBS=OFF)

# build NAME TARBALL CMAKE-OPTIONS...
build() {
    local name=$1 tarball=third_party/$2
    shift 2
    local stamp=$out/build/$name.stamp
    local patches=() patch sum
    for patch in "${tarball%.tar.xz}"-*.patch; do
        if [ -f "$patch" ]; then
            patches+=("$patch")
        fi
    done
    sum=$(sha256sum "$tarball" "${patches[@]}" | cut -d' ' -f1 | paste -sd' ')
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sum $*" ]; then
        return
    fi
    echo "== building $name for the web"
    rm -rf "$out/src/$name" "$out/build/$name"
    mkdir -p "$out/src/$name"
    tar -xJf "$tarball" -C "$out/src/$name" --strip-components=1
    for patch in "${patches[@]}"; do
        patch -d "$out/src/$name" -p1 --forward --quiet < "$patch" ||
            { echo "$patch does not apply to $2" >&2; exit 1; }
    done
    emcmake cmake -S "$out/src/$name" -B "$out/build/$name" "${common[@]}" "$@" \
        > "$out/build/$name.configure.log" 2>&1 ||
        { tail -n 40 "$out/build/$name.configure.log" >&2; exit 1; }
    cmake --build "$out/build/$name" -j "$jobs" > "$out/build/$name.build.log" 2>&1 ||
        { tail -n 40 "$out/build/$name.build.log" >&2; exit 1; }
    cmake --install "$out/build/$name" > /dev/null
    echo "$sum $*" > "$stamp"
}

build SDL2 SDL2-2.26.5.tar.xz -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build freetype freetype-2.13.0.tar.xz -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
# SVG through the built-in nanosvg, PNG through stb; nothing else is read.
build SDL2_image SDL2_image-2.6.3.tar.xz -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build SDL2_ttf SDL2_ttf-2.20.2.tar.xz -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF "-DFreetype_DIR=$prefix/lib/cmake/freetype"
# WAV only.
build SDL2_mixer SDL2_mixer-2.6.3.tar.xz -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON

# nlohmann-json is header-only: Debian's headers serve the web build too.
rm -rf "$prefix/include/nlohmann"
cp -r /usr/include/nlohmann "$prefix/include/nlohmann"
mkdir -p "$prefix/share/cmake"
rm -rf "$prefix/share/cmake/nlohmann_json"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/nlohmann_json"
