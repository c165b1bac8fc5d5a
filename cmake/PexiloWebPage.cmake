# Puts the page, the manifest and the service worker beside a web build (-DSOURCE=web/
# -DOUTPUT=build/web), the worker's cache named after the build's files. The manifests of the
# languages (manifest_<tag>.webmanifest, tools/app_names.py) are in OUTPUT already: the worker
# caches them with the rest.
file(COPY ${SOURCE}/index.html ${SOURCE}/manifest.webmanifest ${SOURCE}/icon-192.png
     ${SOURCE}/icon-512.png DESTINATION ${OUTPUT})
file(GLOB manifests RELATIVE ${OUTPUT} ${OUTPUT}/manifest_*.webmanifest)
if(NOT manifests)
    message(FATAL_ERROR "${OUTPUT} has no manifest_<tag>.webmanifest: tools/app_names.py web "
                        "writes them")
endif()
list(SORT manifests)
set(hashes "")
foreach(name pexilo.js pexilo.wasm pexilo.data index.html manifest.webmanifest ${manifests})
    if(EXISTS ${OUTPUT}/${name})
        file(SHA256 ${OUTPUT}/${name} hash)
        string(APPEND hashes ${hash})
    endif()
endforeach()
string(SHA256 buildId "${hashes}")
string(SUBSTRING ${buildId} 0 16 buildId)
list(TRANSFORM manifests PREPEND "'")
list(TRANSFORM manifests APPEND "'")
list(JOIN manifests ", " manifestList)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@BUILD_ID@" ${buildId} worker "${worker}")
string(REPLACE "'@LANGUAGE_MANIFESTS@'" "${manifestList}" worker "${worker}")
file(WRITE ${OUTPUT}/sw.js "${worker}")
