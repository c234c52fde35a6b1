# Windows i386 DLLs with MinGW-w64. SSE2 instead of the x87 unit, so that
# results match the 64-bit builds; hosts may call in with a stack aligned to
# only 4 bytes, so functions realign it for SSE spills.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELARN_MINGW_TRIPLE i686-w64-mingw32)
set(VELARN_MINGW_ARCH_FLAGS "-msse2 -mfpmath=sse -mstackrealign")
include("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
