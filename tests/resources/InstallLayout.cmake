# Installs the build into a fresh prefix and checks that every file lands
# where a desktop expects it and where the programs look for it.
#   cmake -D BUILD_DIR=... -D PREFIX=... -D SOURCE_DIR=<resources folder> -P InstallLayout.cmake

foreach(variable BUILD_DIR PREFIX SOURCE_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(failures "")
set(expected
  bin/korvelin
  bin/korvelin-cli
  lib/korvelin/modules/korvelin-jpg-converter.so
  share/korvelin/Korvelinp.inf
  share/korvelin/Korvelina.inf
  share/applications/org.example.korvelin.desktop
  share/icons/hicolor/scalable/apps/korvelin.svg
  share/icons/hicolor/48x48/apps/korvelin.png
  share/icons/hicolor/256x256/apps/korvelin.png)
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    string(APPEND failures "missing: ${file}\n")
  endif()
endforeach()

# The installed command line runs from its new place; the data files are the
# project's own bytes.
if(EXISTS "${PREFIX}/bin/korvelin-cli")
  execute_process(COMMAND "${PREFIX}/bin/korvelin-cli" --version
    RESULT_VARIABLE result OUTPUT_VARIABLE version ERROR_VARIABLE version)
  if(NOT result EQUAL 0 OR NOT version MATCHES "^korvelin-cli [0-9]")
    string(APPEND failures "bin/korvelin-cli --version gave ${result}: ${version}\n")
  endif()
endif()
foreach(pair
    "share/korvelin/Korvelinp.inf=help/Korvelinp.inf"
    "share/korvelin/Korvelina.inf=help/Korvelina.inf"
    "share/applications/org.example.korvelin.desktop=org.example.korvelin.desktop"
    "share/icons/hicolor/scalable/apps/korvelin.svg=pictures/korvelin.svg")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 installed)
  list(GET pair 1 source)
  if(EXISTS "${PREFIX}/${installed}")
    file(SHA256 "${PREFIX}/${installed}" installed_hash)
    file(SHA256 "${SOURCE_DIR}/${source}" source_hash)
    if(NOT installed_hash STREQUAL source_hash)
      string(APPEND failures "changed on install: ${installed}\n")
    endif()
  endif()
endforeach()

# The bitmap icons are PNG files of their nominal size: the IHDR chunk holds
# the width and height as big-endian 32-bit numbers at bytes 16 to 23.
foreach(side 48 256)
  set(png "${PREFIX}/share/icons/hicolor/${side}x${side}/apps/korvelin.png")
  if(EXISTS "${png}")
    file(READ "${png}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 16 size)
    math(EXPR expected_size "${side}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" expected_size "${expected_size}")
    string(LENGTH "${expected_size}" digits)
    while(digits LESS 8)
      string(PREPEND expected_size "0")
      math(EXPR digits "${digits} + 1")
    endwhile()
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "${expected_size}${expected_size}")
      string(APPEND failures "not a ${side} x ${side} PNG: ${png} (${header})\n")
    endif()
  endif()
endforeach()

# Nothing of the build's own leftovers: the demo packs and the test programs
# stay in the build tree.
file(GLOB_RECURSE installed_files RELATIVE "${PREFIX}" "${PREFIX}/*")
foreach(file IN LISTS installed_files)
  if(file MATCHES "\\.pk3$|_tests$|korvelin-demo-packs|korvelin-svg2png")
    string(APPEND failures "installed but should not be: ${file}\n")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
if(failures)
  message(FATAL_ERROR "install layout:\n${failures}")
endif()
message(STATUS "install layout: ${PREFIX} held every file in its place")
