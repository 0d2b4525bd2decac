# Run by CPack on the staged install, before the Debian package is made from
# it: Debian keeps the programs of a package of section "games" in
# /usr/games (Debian Policy 11.11), where a player's PATH finds them. An
# install with "cmake --install" keeps them in "<prefix>/bin". The programs
# find their help files in "<prefix>/share/korvelin" from either folder.

set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${staged}/bin")
  message(FATAL_ERROR "no programs staged in ${staged}/bin")
endif()
file(GLOB programs "${staged}/bin/*")
file(MAKE_DIRECTORY "${staged}/games")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${staged}/games/${name}")
endforeach()
file(REMOVE_RECURSE "${staged}/bin")
