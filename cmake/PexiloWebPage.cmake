# Puts the page, the manifest and the service worker beside a web build (-DSOURCE=web/
# -DOUTPUT=build/web): the worker lists the build's files with the SHA-256 of each, and its
# cache is named after them. The manifests of the languages (manifest_<tag>.webmanifest,
# tools/app_names.py) are in OUTPUT already: the worker caches them with the rest. The assets
# the packed ones leave out (-DFETCHED=fonts/a.otf, fonts/b.otf under -DASSETS=assets/) go
# beside the page under the same paths, each named to the worker with its SHA-256; one missing
# from the assets is left out (and gone from beside the page).
cmake_policy(VERSION 3.25)
file(COPY ${SOURCE}/index.html ${SOURCE}/manifest.webmanifest ${SOURCE}/icon-192.png
     ${SOURCE}/icon-512.png DESTINATION ${OUTPUT})
file(GLOB manifests RELATIVE ${OUTPUT} ${OUTPUT}/manifest_*.webmanifest)
if(NOT manifests)
    message(FATAL_ERROR "${OUTPUT} has no manifest_<tag>.webmanifest: tools/app_names.py web "
                        "writes them")
endif()
list(SORT manifests)
# './' is the page too, as the server answers the folder.
file(SHA256 ${OUTPUT}/index.html hash)
set(files "\n  './': '${hash}'")
set(hashes "")
foreach(name index.html pexilo.js pexilo.wasm pexilo.data manifest.webmanifest ${manifests}
        icon-192.png icon-512.png)
    if(NOT EXISTS ${OUTPUT}/${name})
        message(FATAL_ERROR "${OUTPUT}/${name} is missing")
    endif()
    file(SHA256 ${OUTPUT}/${name} hash)
    string(APPEND hashes ${hash})
    string(APPEND files ",\n  '${name}': '${hash}'")
endforeach()
string(SHA256 buildId "${hashes}")
string(SUBSTRING ${buildId} 0 16 buildId)

string(REPLACE "," ";" fetched "${FETCHED}")
set(manifest "")
foreach(path ${fetched})
    if(EXISTS ${ASSETS}/${path})
        get_filename_component(folder ${OUTPUT}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(COPY_FILE ${ASSETS}/${path} ${OUTPUT}/${path} ONLY_IF_DIFFERENT)
        file(SHA256 ${ASSETS}/${path} hash)
        if(manifest)
            string(APPEND manifest ",")
        endif()
        string(APPEND manifest "\n  '${path}': '${hash}'")
    else()
        file(REMOVE ${OUTPUT}/${path})
    endif()
endforeach()
set(manifest "{${manifest}}")

file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@BUILD_ID@" ${buildId} worker "${worker}")
string(REPLACE "@FILES@" "{${files}}" worker "${worker}")
string(REPLACE "@FETCHED@" "${manifest}" worker "${worker}")
file(WRITE ${OUTPUT}/sw.js "${worker}")
