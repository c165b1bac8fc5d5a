# The web build of the game: a .js, a .wasm and the packed assets in build/web/, with the
# page, the web app manifests, the icons and the service worker beside them.
set(PEXILO_WEB_OUTPUT ${PROJECT_SOURCE_DIR}/build/web CACHE PATH "Where the web build goes")
# Assets the packed ones leave out (paths under assets/): the faces of the languages whose
# scripts Roboto lacks, a few MB that only their players need. They lie beside the page under
# the same paths; the game fetches them when it needs them and the service worker keeps them.
set(PEXILO_WEB_FETCHED_ASSETS
    fonts/NotoSansJP-Regular.otf fonts/NotoSansJP-Bold.otf
    fonts/NotoSansSC-Regular.otf fonts/NotoSansSC-Bold.otf
    fonts/NotoSansKR-Regular.otf fonts/NotoSansKR-Bold.otf)

function(pexilo_web_executable target)
    set_target_properties(${target} PROPERTIES SUFFIX ".js"
                          RUNTIME_OUTPUT_DIRECTORY ${PEXILO_WEB_OUTPUT})
    # The file packager matches its exclusions against the full paths of the files; one
    # word each, as CMake folds repeated options.
    set(excluded "")
    foreach(path ${PEXILO_WEB_FETCHED_ASSETS})
        list(APPEND excluded --exclude-file=${PROJECT_SOURCE_DIR}/assets/${path})
    endforeach()
    target_link_options(${target} PRIVATE
        -sALLOW_MEMORY_GROWTH=1
        -sINITIAL_MEMORY=64MB
        -sMAX_WEBGL_VERSION=2
        -sENVIRONMENT=web
        -sEXPORTED_FUNCTIONS=_main,_pexilo_web_start,_pexilo_web_visibility,_pexilo_web_dump,_pexilo_web_stats
        -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
        # SDL's audio resumes the browser's audio context with this helper.
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web-library-funcs.json
        -lidbfs.js
        # The copies of the data folder to the browser's storage.
        --js-library ${PROJECT_SOURCE_DIR}/src/Engine/PlatformWeb.js
        ${excluded}
        --preload-file ${PROJECT_SOURCE_DIR}/assets@/assets)
    # The packed assets are made at link time: a changed asset links again; a changed fetched
    # one is only copied again.
    file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
    set(fetched "")
    foreach(path ${PEXILO_WEB_FETCHED_ASSETS})
        if(${PROJECT_SOURCE_DIR}/assets/${path} IN_LIST assets)
            list(APPEND fetched ${PROJECT_SOURCE_DIR}/assets/${path})
            list(REMOVE_ITEM assets ${PROJECT_SOURCE_DIR}/assets/${path})
        endif()
    endforeach()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets}
                 ${PROJECT_SOURCE_DIR}/src/Engine/PlatformWeb.js)
    # The page and its companions: a manifest per language with the app's name and
    # description in it (manifest_<tag>.webmanifest, from the lang files), the fetched assets,
    # and a cache name that changes with every build.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    file(GLOB page CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
    file(GLOB lang_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/lang/lang_*.txt)
    string(REPLACE ";" "," fetchedPaths "${PEXILO_WEB_FETCHED_ASSETS}")
    add_custom_command(OUTPUT ${PEXILO_WEB_OUTPUT}/sw.js
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/app_names.py web
                ${PROJECT_SOURCE_DIR}/assets/lang ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest
                ${PEXILO_WEB_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/web -DOUTPUT=${PEXILO_WEB_OUTPUT}
                -DASSETS=${PROJECT_SOURCE_DIR}/assets -DFETCHED=${fetchedPaths}
                -P ${PROJECT_SOURCE_DIR}/cmake/PexiloWebPage.cmake
        DEPENDS ${page} ${lang_files} ${fetched} ${PROJECT_SOURCE_DIR}/tools/app_names.py
                ${PROJECT_SOURCE_DIR}/cmake/PexiloWebPage.cmake $<TARGET_FILE:${target}>
        VERBATIM)
    add_custom_target(${target}_page ALL DEPENDS ${PEXILO_WEB_OUTPUT}/sw.js)
    add_dependencies(${target}_page ${target})
endfunction()
