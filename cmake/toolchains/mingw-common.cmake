# Shared part of the MinGW-w64 toolchains; the including file sets
# VELARN_MINGW_TRIPLE and VELARN_MINGW_ARCH_FLAGS.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VELARN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELARN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELARN_MINGW_TRIPLE}-windres)

# Static zlib, libpng and libjpeg built by scripts/cross/setup.sh.
if(NOT VELARN_CROSS_PREFIX)
    if(DEFINED ENV{VELARN_CROSS_PREFIX})
        set(VELARN_CROSS_PREFIX "$ENV{VELARN_CROSS_PREFIX}")
    else()
        set(VELARN_CROSS_PREFIX /opt/velarn-cross)
    endif()
endif()
set(VELARN_CROSS_PREFIX "${VELARN_CROSS_PREFIX}" CACHE PATH "Root of the cross-built third-party libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELARN_CROSS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${VELARN_MINGW_TRIPLE} ${VELARN_CROSS_PREFIX}/${VELARN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# JUCE's CMake package and its juceaide belong to the build machine.
list(APPEND CMAKE_PREFIX_PATH /usr/lib/x86_64-linux-gnu/cmake)

# JUCE's large translation units exceed COFF's section limit without big-obj.
set(CMAKE_C_FLAGS_INIT "${VELARN_MINGW_ARCH_FLAGS} -Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "${VELARN_MINGW_ARCH_FLAGS} -Wa,-mbig-obj")
# Everything static, so the DLL and the host need no MinGW runtime DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
