# Run by CPack on the staged tree before it packs it: Debian keeps games in /usr/games (the
# .desktop entry's Exec finds it on the PATH there too). The binary finds its assets the same way
# from either place (../share/kickbrawl/assets).
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${stage}/bin/kickbrawl")
    file(MAKE_DIRECTORY "${stage}/games")
    file(RENAME "${stage}/bin/kickbrawl" "${stage}/games/kickbrawl")
    file(REMOVE_RECURSE "${stage}/bin")
endif()
