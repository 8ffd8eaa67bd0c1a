# The Windows build (cross-compiled with cmake/mingw-w64.cmake): GLFW built
# from its source with the same compilers, Windows' own OpenGL, stb's headers
# from the build machine, and OpenAL loaded by the host at run time.
# Included by the top-level CMakeLists.txt in place of the desktop packages.

set(GRAVENHULL_GLFW_SOURCE "" CACHE PATH "GLFW 3 source tree (make windows unpacks Debian's glfw3 source package)")
if(NOT EXISTS ${GRAVENHULL_GLFW_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GRAVENHULL_GLFW_SOURCE must name GLFW's source tree; `make windows` provides it")
endif()
set(GLFW_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_DOCS OFF CACHE BOOL "" FORCE)
set(GLFW_INSTALL OFF CACHE BOOL "" FORCE)
add_subdirectory(${GRAVENHULL_GLFW_SOURCE} ${CMAKE_BINARY_DIR}/glfw EXCLUDE_FROM_ALL)
target_compile_options(glfw PRIVATE -w)

# Stand-ins for the desktop packages, so the libraries link the same names.
add_library(PkgConfig::GLFW3 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::GLFW3 INTERFACE glfw)
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_libraries(OpenGL::GL INTERFACE opengl32)
# The host resolves OpenAL's functions from OpenAL32.dll itself; the
# headers are the build machine's, copied so the rest of /usr/include stays
# out of the Windows build.
set(OPENAL_LIBRARY "")
# The host's and the runtime's Windows seams: the timer, the player's
# folder, message boxes.
link_libraries(winmm shell32 user32)
set(windows_include ${CMAKE_BINARY_DIR}/windows-include)
file(MAKE_DIRECTORY ${windows_include})
file(COPY /usr/include/AL DESTINATION ${windows_include})
set(OPENAL_INCLUDE_DIR ${windows_include})
add_compile_definitions(AL_LIBTYPE_STATIC UNICODE _UNICODE)
# stb is header-only and included both as <stb/...> and bare.
file(COPY /usr/include/stb DESTINATION ${windows_include})
set(STB_INCLUDE_DIR ${windows_include}/stb)
include_directories(SYSTEM ${windows_include})

# GoogleTest from Debian's source, for the unit tests that run under Wine.
if(GRAVENHULL_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
