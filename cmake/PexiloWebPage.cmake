# Puts the page, the manifest and the service worker beside a web build (-DSOURCE=web/
# -DOUTPUT=build/web), the worker's cache named after the build's files.
file(COPY ${SOURCE}/index.html ${SOURCE}/manifest.webmanifest ${SOURCE}/icon-192.png
     ${SOURCE}/icon-512.png DESTINATION ${OUTPUT})
set(hashes "")
foreach(name pexilo.js pexilo.wasm pexilo.data index.html manifest.webmanifest)
    if(EXISTS ${OUTPUT}/${name})
        file(SHA256 ${OUTPUT}/${name} hash)
        string(APPEND hashes ${hash})
    endif()
endforeach()
string(SHA256 buildId "${hashes}")
string(SUBSTRING ${buildId} 0 16 buildId)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@BUILD_ID@" ${buildId} worker "${worker}")
file(WRITE ${OUTPUT}/sw.js "${worker}")
