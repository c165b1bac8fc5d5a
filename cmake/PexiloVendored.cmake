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

# SYSTEM: their headers come into our targets as system headers, clear of our warnings.
set(BUILD_SHARED_LIBS ON)

set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
set(SDL2_DISABLE_INSTALL ON CACHE BOOL "" FORCE)
set(SDL2_DISABLE_UNINSTALL ON CACHE BOOL "" FORCE)
add_subdirectory(${PEXILO_VENDORED_SOURCES}/SDL2 ${CMAKE_BINARY_DIR}/vendored-build/SDL2 SYSTEM)

# PNG through stb and SVG through the built-in nanosvg: the only formats the game reads.
set(SDL2IMAGE_INSTALL OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_DEPS_SHARED OFF CACHE BOOL "" FORCE)
set(SDL2IMAGE_BACKEND_STB ON CACHE BOOL "" FORCE)
foreach(format PNG SVG)
    set(SDL2IMAGE_${format} ON CACHE BOOL "" FORCE)
endforeach()
foreach(format AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV)
    set(SDL2IMAGE_${format} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${PEXILO_VENDORED_SOURCES}/SDL2_image ${CMAKE_BINARY_DIR}/vendored-build/SDL2_image SYSTEM)

set(SDL2TTF_INSTALL OFF CACHE BOOL "" FORCE)
set(SDL2TTF_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2TTF_VENDORED ON CACHE BOOL "" FORCE)
set(SDL2TTF_HARFBUZZ OFF CACHE BOOL "" FORCE)
add_subdirectory(${PEXILO_VENDORED_SOURCES}/SDL2_ttf ${CMAKE_BINARY_DIR}/vendored-build/SDL2_ttf SYSTEM)

# WAV only.
set(SDL2MIXER_INSTALL OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_DEPS_SHARED OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_CMD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_WAVE ON CACHE BOOL "" FORCE)
foreach(format FLAC MOD MP3 MIDI OPUS VORBIS)
    set(SDL2MIXER_${format} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${PEXILO_VENDORED_SOURCES}/SDL2_mixer ${CMAKE_BINARY_DIR}/vendored-build/SDL2_mixer SYSTEM)

set(BUILD_SHARED_LIBS OFF)

# nlohmann-json is header-only.
add_library(pexilo_nlohmann_json INTERFACE)
target_include_directories(pexilo_nlohmann_json SYSTEM
                           INTERFACE ${PEXILO_VENDORED_SOURCES}/nlohmann_json/include)
add_library(nlohmann_json::nlohmann_json ALIAS pexilo_nlohmann_json)
