# The SDL family, FreeType and nlohmann-json built from the tarballs in third_party/, as
# subprojects of this build: Android's native build (no system packages there) and the
# desktop preset `vendored`, which builds and runs the same set on Linux. SDL and its
# satellites are shared libraries (libSDL2.so first, as SDL's Android activity loads them);
# FreeType is built static inside SDL2_ttf. No download: a tarball's checksum must match
# third_party/SHA256SUMS.txt.

set(PEXILO_THIRD_PARTY ${PROJECT_SOURCE_DIR}/third_party)
set(PEXILO_VENDORED_SOURCES ${CMAKE_BINARY_DIR}/vendored)

file(STRINGS ${PEXILO_THIRD_PARTY}/SHA256SUMS.txt _pexilo_sums)

# Unpacks third_party/NAME.tar.xz into DESTINATION (its top folder stripped), once per
# tarball checksum; fails when the tarball is missing or its checksum is not the listed one.
function(pexilo_unpack name destination)
    set(tarball ${PEXILO_THIRD_PARTY}/${name}.tar.xz)
    if(NOT EXISTS ${tarball})
        message(FATAL_ERROR "${tarball} is missing")
    endif()
    set(expected "")
    foreach(line ${_pexilo_sums})
        if(line MATCHES "^([0-9a-f]+)  ${name}\\.tar\\.xz( |$)")
            set(expected ${CMAKE_MATCH_1})
        endif()
    endforeach()
    if(expected STREQUAL "")
        message(FATAL_ERROR "${name}.tar.xz has no line in third_party/SHA256SUMS.txt")
    endif()
    file(SHA256 ${tarball} actual)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${tarball}: checksum ${actual}, expected ${expected}")
    endif()
    set(stamp ${destination}/.pexilo-unpacked)
    if(EXISTS ${stamp})
        file(READ ${stamp} unpacked)
        if(unpacked STREQUAL actual)
            return()
        endif()
    endif()
    set(scratch ${PEXILO_VENDORED_SOURCES}/.unpacking-${name})
    file(REMOVE_RECURSE ${scratch} ${destination})
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${scratch})
    file(GLOB top LIST_DIRECTORIES true ${scratch}/*)
    list(LENGTH top count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${tarball} does not hold one top folder")
    endif()
    get_filename_component(parent ${destination} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(RENAME ${top} ${destination})
    file(REMOVE_RECURSE ${scratch})
    file(WRITE ${stamp} ${actual})
endfunction()

pexilo_unpack(SDL2-2.26.5 ${PEXILO_VENDORED_SOURCES}/SDL2)
pexilo_unpack(SDL2_image-2.6.3 ${PEXILO_VENDORED_SOURCES}/SDL2_image)
pexilo_unpack(SDL2_ttf-2.20.2 ${PEXILO_VENDORED_SOURCES}/SDL2_ttf)
# SDL2_ttf builds FreeType from its external/ folder when vendored.
pexilo_unpack(freetype-2.13.0 ${PEXILO_VENDORED_SOURCES}/SDL2_ttf/external/freetype)
pexilo_unpack(SDL2_mixer-2.6.3 ${PEXILO_VENDORED_SOURCES}/SDL2_mixer)
pexilo_unpack(nlohmann_json-3.11.2 ${PEXILO_VENDORED_SOURCES}/nlohmann_json)

# Sets each named cache option of a subproject to value (ON or OFF), whatever it was.
function(pexilo_force value)
    foreach(option ${ARGN})
        set(${option} ${value} CACHE BOOL "" FORCE)
    endforeach()
endfunction()

# SYSTEM: their headers come into our targets as system headers, clear of our warnings.
set(BUILD_SHARED_LIBS ON)
set(_build ${CMAKE_BINARY_DIR}/vendored-build)

pexilo_force(ON SDL_SHARED SDL2_DISABLE_INSTALL SDL2_DISABLE_UNINSTALL)
pexilo_force(OFF SDL_STATIC SDL_TEST)
add_subdirectory(${PEXILO_VENDORED_SOURCES}/SDL2 ${_build}/SDL2 SYSTEM)

# PNG through stb and SVG through the built-in nanosvg: the only formats the game reads.
pexilo_force(ON SDL2IMAGE_BACKEND_STB SDL2IMAGE_PNG SDL2IMAGE_SVG)
pexilo_force(OFF SDL2IMAGE_INSTALL SDL2IMAGE_SAMPLES SDL2IMAGE_VENDORED SDL2IMAGE_DEPS_SHARED)
foreach(format AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV)
    pexilo_force(OFF SDL2IMAGE_${format})
endforeach()
add_subdirectory(${PEXILO_VENDORED_SOURCES}/SDL2_image ${_build}/SDL2_image SYSTEM)

pexilo_force(ON SDL2TTF_VENDORED)
pexilo_force(OFF SDL2TTF_INSTALL SDL2TTF_SAMPLES SDL2TTF_HARFBUZZ)
add_subdirectory(${PEXILO_VENDORED_SOURCES}/SDL2_ttf ${_build}/SDL2_ttf SYSTEM)

# WAV only.
pexilo_force(ON SDL2MIXER_WAVE)
pexilo_force(OFF SDL2MIXER_INSTALL SDL2MIXER_SAMPLES SDL2MIXER_VENDORED SDL2MIXER_DEPS_SHARED
             SDL2MIXER_CMD)
foreach(format FLAC MOD MP3 MIDI OPUS VORBIS)
    pexilo_force(OFF SDL2MIXER_${format})
endforeach()
add_subdirectory(${PEXILO_VENDORED_SOURCES}/SDL2_mixer ${_build}/SDL2_mixer SYSTEM)

set(BUILD_SHARED_LIBS OFF)

# nlohmann-json is header-only.
add_library(pexilo_nlohmann_json INTERFACE)
target_include_directories(pexilo_nlohmann_json SYSTEM
                           INTERFACE ${PEXILO_VENDORED_SOURCES}/nlohmann_json/include)
add_library(nlohmann_json::nlohmann_json ALIAS pexilo_nlohmann_json)
