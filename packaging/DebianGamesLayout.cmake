# Run by CPack on the staged install, before the Debian package is made from
# it. Debian keeps the programs of a package of section "games" in
# /usr/games (Debian Policy 11.11), on every player's PATH: the window goes
# there. korvelin-cli stays in /usr/bin, as a command for terminals, scripts,
# cron jobs and root shells, whose PATH leaves /usr/games out. An install
# with "cmake --install" keeps both in "<prefix>/bin". The window finds its
# help files in "<prefix>/share/korvelin" from either folder.

set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${staged}/bin/korvelin")
  message(FATAL_ERROR "the window is not staged in ${staged}/bin")
endif()
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/bin/korvelin" "${staged}/games/korvelin")
