# Cross-compiling for 64-bit Windows with Debian's mingw-w64: the -posix
# compilers, whose C++ library has std::thread and friends over winpthreads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GRAVENHULL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GRAVENHULL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GRAVENHULL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${GRAVENHULL_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${GRAVENHULL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Nothing but Windows' own libraries at run time: the compiler's C++, GCC
# and thread libraries go into the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
