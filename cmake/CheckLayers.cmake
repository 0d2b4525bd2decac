# Fails when a file of a layer includes a header of a layer above it. The
# layers, lowest first: files/; games/; archive/zip/; model/; pictures/;
# archive/ and launch/; ui/ and app/ (which may use everything). Run as
#   cmake -DSOURCE_DIR=<top of the tree> -P CheckLayers.cmake
# by every build, before any library of the engine is compiled.

# Each checked folder and the folders its includes may name.
set(layer_files "files")
set(layer_games "files;games")
set(layer_zip "files;archive/zip")
set(layer_model "files;games;model")
set(layer_pictures "files;model;pictures")
set(layer_launch "files;games;model;launch")
set(layer_archive "files;games;archive;model;pictures")

set(problems "")
foreach(layer files games zip model pictures launch archive)
  if(layer STREQUAL "zip")
    set(folder "archive/zip")
  else()
    set(folder "${layer}")
  endif()
  file(GLOB sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      set(allowed FALSE)
      foreach(prefix IN LISTS layer_${layer})
        string(LENGTH "${prefix}/" length)
        string(SUBSTRING "${header}" 0 ${length} start)
        if(start STREQUAL "${prefix}/")
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(APPEND problems "\n  ${shown} includes \"${header}\", above its layer")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "A layer includes a header of a layer above it:${problems}")
endif()
