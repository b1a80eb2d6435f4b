# Installed like a Linux game: `cmake --install build/release --prefix P` lays out
#   P/bin/kickbrawl                               the game (it finds its assets relative to itself:
#   P/share/kickbrawl/assets/phone-en/...         beside it in a build tree, else ../share/kickbrawl)
#   P/share/applications/ID.desktop               the menu entry
#   P/share/icons/hicolor/NxN/apps/ID.png         48..512 px, drawn by the asset generator
#   P/share/metainfo/ID.metainfo.xml              AppStream, with a screenshot
#   P/share/man/man6/kickbrawl.6.gz               made from --help by help2man
#   P/share/doc/kickbrawl/copyright, changelog.gz the licence (machine-readable) and the changes
# and `scripts/package` turns the same tree into a .deb with CPack.

set(KB_APP_ID "example.kickbrawl.Kickbrawl" CACHE STRING "Reverse-DNS id of the desktop entry, icon and metainfo")
set(KB_HOMEPAGE "https://kickbrawl.example/" CACHE STRING "The game's home page (ends with a slash)")
set(KB_RELEASE_DATE "2027-01-04" CACHE STRING "Date of the release named by KB_APP_VERSION")

find_program(KB_HELP2MAN help2man REQUIRED)
find_program(KB_GZIP gzip REQUIRED)

set(kb_dist ${CMAKE_BINARY_DIR}/dist)
configure_file(${PROJECT_SOURCE_DIR}/dist/kickbrawl.desktop.in ${kb_dist}/${KB_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/kickbrawl.metainfo.xml.in ${kb_dist}/${KB_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/copyright.in ${kb_dist}/copyright @ONLY)

# The icons, from the same generator as the game's art.
set(kb_icons ${kb_dist}/icons)
add_custom_command(
    OUTPUT ${kb_icons}/.generated
    COMMAND kb_assetgen --icons ${kb_icons} --icon-name ${KB_APP_ID}
    COMMAND ${CMAKE_COMMAND} -E touch ${kb_icons}/.generated
    DEPENDS kb_assetgen
    COMMENT "Drawing the desktop icons"
    VERBATIM)

# The manual page: the game's own --help, which already holds both key tables. Compressed the
# way Debian wants it (-n: no name or time stamp, so the same build gives the same bytes).
set(kb_man ${kb_dist}/kickbrawl.6)
add_custom_command(
    OUTPUT ${kb_man}.gz
    COMMAND ${KB_HELP2MAN} --no-info --section=6 "--name=arcade soccer game" "--version-string=${KB_APP_VERSION}"
            --output=${kb_man} $<TARGET_FILE:kickbrawl>
    COMMAND ${KB_GZIP} -9nf ${kb_man}
    DEPENDS kickbrawl
    COMMENT "Writing the manual page from --help"
    VERBATIM)
add_custom_command(
    OUTPUT ${kb_dist}/changelog.gz
    COMMAND ${KB_GZIP} -9nc ${PROJECT_SOURCE_DIR}/dist/changelog > ${kb_dist}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/dist/changelog)
add_custom_target(kb_dist ALL DEPENDS ${kb_icons}/.generated ${kb_man}.gz ${kb_dist}/changelog.gz)

include(GNUInstallDirs)
install(TARGETS kickbrawl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${KB_ASSETS_ROOT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kickbrawl/assets PATTERN ".generated" EXCLUDE)
install(FILES ${kb_dist}/${KB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kb_dist}/${KB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${kb_icons}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor PATTERN ".generated" EXCLUDE)
install(FILES ${kb_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${kb_dist}/copyright ${kb_dist}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# ---- The package (scripts/package): cpack --config build/<preset>/CPackConfig.cmake
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kickbrawl)
set(CPACK_PACKAGE_VERSION ${KB_APP_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kickbrawl developers")
set(CPACK_PACKAGE_CONTACT "The Kickbrawl developers <dev@kickbrawl.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade soccer game, four a side")
set(CPACK_PACKAGE_DESCRIPTION
    "Two sides, each a keeper and three field players, brawl over a perspective
pitch. You steer one red footballer with the mouse, the keyboard or a
gamepad; everyone else plays by steering behaviours and a team brain.
.
A ladder of forty missions, a cup, a team to buy and upgrade, match items
and hazards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KB_HOMEPAGE})
# The libraries come from what the binary links (dpkg-shlibdeps); the fonts it opens by path do not.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/dist/package-layout.cmake)
include(CPack)
