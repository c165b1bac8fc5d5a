# The desktop install, in the GNU layout under the prefix: the game in bin/, its assets in
# share/pexilo/assets/ (which the game finds from bin/, so the tree works wherever it is put),
# a desktop entry with its icons and AppStream data, and the licences. And a Debian package of
# the same files through CPack (`cpack` or the `package` target in the build folder).
include(GNUInstallDirs)

# The game's name and tagline as its main menu shows them, in every language with a lang
# file: tools/app_names.py writes them as CMake variables (PEXILO_TITLE, PEXILO_SUBTITLE in
# English; the desktop entry's and the metainfo's lines of the other languages). A changed or
# new lang file configures again.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB _lang_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/lang/lang_*.txt)
set(_app_names ${CMAKE_CURRENT_BINARY_DIR}/desktop/app-names.cmake)
execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/app_names.py cmake
                        ${PROJECT_SOURCE_DIR}/assets/lang ${_app_names}
                RESULT_VARIABLE _app_names_status)
if(NOT _app_names_status EQUAL 0)
    message(FATAL_ERROR "tools/app_names.py could not read the app's name from assets/lang/")
endif()
include(${_app_names})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_lang_files}
             ${PROJECT_SOURCE_DIR}/tools/app_names.py)
# One paragraph, in lines short enough for the package's control file.
string(JOIN "\n" PEXILO_DESCRIPTION
    "A cross sums (Kakuro) number puzzle. Every white cell takes a digit 1 to 9;"
    "the digits of each run add up to the clue at its start, and no digit repeats"
    "within a run. Five difficulties, from easy to extreme, each with its own set"
    "of boards that have exactly one solution.")

install(TARGETS pexilo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# assets/README.md is for developers.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pexilo/assets
        PATTERN README.md EXCLUDE)

set(_desktop ${CMAKE_CURRENT_BINARY_DIR}/desktop)
configure_file(${PROJECT_SOURCE_DIR}/cmake/desktop/pexilo.desktop.in
               ${_desktop}/${PEXILO_PACKAGE_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/desktop/pexilo.metainfo.xml.in
               ${_desktop}/${PEXILO_PACKAGE_ID}.metainfo.xml @ONLY)
install(FILES ${_desktop}/${PEXILO_PACKAGE_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_desktop}/${PEXILO_PACKAGE_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual page, compressed as Debian's packages carry them (-n: no name or time inside).
configure_file(${PROJECT_SOURCE_DIR}/cmake/desktop/pexilo.6.in ${_desktop}/pexilo.6 @ONLY)
execute_process(COMMAND gzip -9nf ${_desktop}/pexilo.6 RESULT_VARIABLE _gzip)
if(NOT _gzip EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${_desktop}/pexilo.6")
endif()
install(FILES ${_desktop}/pexilo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
set(_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/web/icon.svg DESTINATION ${_icons}/scalable/apps
        RENAME ${PEXILO_PACKAGE_ID}.svg)
foreach(size 192 512)
    install(FILES ${PROJECT_SOURCE_DIR}/web/icon-${size}.png
            DESTINATION ${_icons}/${size}x${size}/apps RENAME ${PEXILO_PACKAGE_ID}.png)
endforeach()

set(_doc ${CMAKE_INSTALL_DATADIR}/doc/pexilo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/third_party/licenses/ DESTINATION ${_doc}/licenses)
install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE-Roboto.txt
        DESTINATION ${_doc}/licenses/Roboto)
install(FILES ${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE-NotoSansCJK.txt
        DESTINATION ${_doc}/licenses/NotoSansCJK)

# The Debian package: /usr as prefix, the libraries it needs found by dpkg-shlibdeps.
set(PEXILO_PACKAGE_MAINTAINER "Pexilo developers <maintainers@pexilo.invalid>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pexilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PEXILO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cross sums (Kakuro) number puzzle game")
set(CPACK_PACKAGE_DESCRIPTION ${PEXILO_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PEXILO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
