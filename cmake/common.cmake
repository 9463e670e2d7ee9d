# What every build of the tree shares (the player's, windows/, web/ and
# fuzzing/): the language, the tree's root and the generated version header on
# the include path, the warnings. Each build keeps its own default build type.
get_filename_component(TVARO_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
configure_file(${TVARO_ROOT}/cmake/tvaro_version.h.in ${CMAKE_BINARY_DIR}/generated/tvaro_version.h @ONLY)
file(READ ${TVARO_ROOT}/LICENSE TVARO_LICENCE)
configure_file(${TVARO_ROOT}/cmake/tvaro_licence.h.in ${CMAKE_BINARY_DIR}/generated/tvaro_licence.h @ONLY)
include_directories(${TVARO_ROOT} ${CMAKE_BINARY_DIR}/generated)
add_compile_options(-Wall -Wextra)
