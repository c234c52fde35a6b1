# Windows x86-64 DLLs with MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELARN_MINGW_TRIPLE x86_64-w64-mingw32)
set(VELARN_MINGW_ARCH_FLAGS "")
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
