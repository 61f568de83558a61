# Runs "shpconv X.shp X.shp.bmp" on every portrait shape in FACE_DIR.
# Usage: cmake -DSHPCONV=path/to/shpconv -DFACE_DIR=folder -P ConvertFaces.cmake
file(GLOB SHAPES "${FACE_DIR}/*.shp")
if(NOT SHAPES)
  message(FATAL_ERROR "no portrait shapes in ${FACE_DIR}")
endif()
list(SORT SHAPES)
foreach(SHAPE IN LISTS SHAPES)
  file(REMOVE "${SHAPE}.bmp")
  execute_process(COMMAND "${SHPCONV}" "${SHAPE}" "${SHAPE}.bmp" RESULT_VARIABLE RESULT)
  if(NOT RESULT EQUAL 0 OR NOT EXISTS "${SHAPE}.bmp")
    message(FATAL_ERROR "shpconv could not convert ${SHAPE}")
  endif()
endforeach()
