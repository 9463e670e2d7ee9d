# mingw-w64.cmake -- the toolchain for 64-bit Windows: Debian's MinGW-w64 compilers and windres.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TVARO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TVARO_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TVARO_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${TVARO_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW tree only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TVARO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
