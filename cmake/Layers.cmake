# Keeps the engine's layers apart: every build checks that no layer includes a
# header of a layer above it (CheckLayers.cmake), before the engine compiles.
add_custom_target(korvelin_layers
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking that no layer includes a header of a layer above it"
  VERBATIM)
# Checked once when the build is configured too, so a wrong include is told at once.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  RESULT_VARIABLE korvelin_layers_result)
if(NOT korvelin_layers_result EQUAL 0)
  message(FATAL_ERROR "The engine's layers are crossed (above).")
endif()
