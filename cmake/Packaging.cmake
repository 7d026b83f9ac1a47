# Desktop integration and the Debian package.
#
#   cmake --build build --target package   ->  build/zyn-duvessa_<version>_<arch>.deb
#
# The package installs under /usr: the programs in bin, the delivered data in
# share/zyn-duvessa (where the programs look for it, see calc/resources.h),
# the desktop entry, icon, AppStream metainfo, manual pages, bash completion
# and the copyright file. Its dependencies are read off the binaries by
# dpkg-shlibdeps, plus Qt's SQLite driver, which the program loads as a plugin.
include(GNUInstallDirs)

set(ZYN_LINUX_DIR ${ZYN_RESOURCES_DIR}/linux)
set(ZYN_LINUX_BUILD_DIR ${CMAKE_BINARY_DIR}/linux)
file(MAKE_DIRECTORY ${ZYN_LINUX_BUILD_DIR}/man)

# Where the project publishes the pictures scripts/screenshots takes (the file
# names it writes); the metainfo lists screenshots only when this is set, so
# that software centres never link to an address the project does not own.
set(ZYN_SCREENSHOTS_URL "" CACHE STRING
    "https address under which the screenshots of scripts/screenshots are published")
set(zyn_screenshots main-with-wheel-view wheel-double compatibility element-modality
    interpretation-english)
set(zyn_screenshot_captions
    "Two charts side by side in the wheel window"
    "The partner's chart inside the person's own"
    "The compatibility graph"
    "Element and modality balance"
    "Interpretation texts for the couple")

function(zyn_metainfo_screenshots base_url out_var)
    if(base_url STREQUAL "")
        set(${out_var} "" PARENT_SCOPE)
        return()
    endif()
    string(REGEX REPLACE "/+$" "" base_url "${base_url}")
    set(xml "  <screenshots>\n")
    set(type " type=\"default\"")
    foreach(name caption IN ZIP_LISTS zyn_screenshots zyn_screenshot_captions)
        string(APPEND xml "    <screenshot${type}>\n"
               "      <caption>${caption}</caption>\n"
               "      <image>${base_url}/${name}.png</image>\n"
               "    </screenshot>\n")
        set(type "")
    endforeach()
    string(APPEND xml "  </screenshots>")
    set(${out_var} "${xml}" PARENT_SCOPE)
endfunction()

zyn_metainfo_screenshots("${ZYN_SCREENSHOTS_URL}" ZYN_METAINFO_SCREENSHOTS)
configure_file(${ZYN_LINUX_DIR}/zyn-duvessa.metainfo.xml.in
               ${ZYN_LINUX_BUILD_DIR}/zyn-duvessa.metainfo.xml @ONLY)
# The same with screenshots at a documentation address, for the validation test.
zyn_metainfo_screenshots("https://example.org/zyn-duvessa/screenshots" ZYN_METAINFO_SCREENSHOTS)
configure_file(${ZYN_LINUX_DIR}/zyn-duvessa.metainfo.xml.in
               ${ZYN_LINUX_BUILD_DIR}/zyn-duvessa-with-screenshots.metainfo.xml @ONLY)

# Manual pages and the changelog are installed compressed, as Debian wants.
set(zyn_compressed)
foreach(page zyn zyn-cli zyn-wheel zyn-report)
    set(out ${ZYN_LINUX_BUILD_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND gzip -9nc ${ZYN_LINUX_DIR}/man/${page}.1 > ${out}
        DEPENDS ${ZYN_LINUX_DIR}/man/${page}.1 VERBATIM)
    list(APPEND zyn_compressed ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${ZYN_LINUX_BUILD_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9nc ${ZYN_LINUX_DIR}/changelog > ${changelog}
    DEPENDS ${ZYN_LINUX_DIR}/changelog VERBATIM)
add_custom_target(zyn_linux_files ALL DEPENDS ${zyn_compressed} ${changelog})

install(FILES ${ZYN_LINUX_DIR}/zyn-duvessa.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZYN_RESOURCES_DIR}/Bmps/Heart.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME zyn-duvessa.svg)
install(FILES ${ZYN_LINUX_BUILD_DIR}/zyn-duvessa.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZYN_LINUX_DIR}/zyn-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zyn-cli)
install(FILES ${ZYN_LINUX_DIR}/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zyn-duvessa)

# Who answers for the package; the placeholder is on a reserved domain until
# the project has an address of its own.
set(ZYN_PACKAGE_MAINTAINER "Zyn Duvessa developers <developers@zyn-duvessa.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zyn-duvessa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zyn Duvessa developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "relationship astrology (synastry) for the desktop")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZYN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as a plugin, so dpkg-shlibdeps cannot see it: Qt's SQLite driver (the
# SVG plugins come with libqt6svg6, which the program links).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The extended description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zyn Duvessa compares the birth charts of two people. It casts an exact natal
chart for each from its own ephemeris, corrects historical time zones and
summer time from its own atlas, and shows the aspects within and between the
charts, a compatibility graph, the element and modality balance and degree
dials, with interpretation texts in English and Danish and printed or PDF
reports.

The command-line companion zyn-cli casts the same charts, pairs, scores and
reports for scripts and research.")
include(CPack)
