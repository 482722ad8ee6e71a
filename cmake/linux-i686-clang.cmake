# The 32-bit Linux build with clang instead of gcc, for the fuzz targets (libFuzzer ships with clang).
include(${CMAKE_CURRENT_LIST_DIR}/linux-i686.cmake)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
