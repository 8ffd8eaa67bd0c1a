# The loop benchmark compares against SDL2 and clears the screen with OpenGL.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(bench_loop PRIVATE PkgConfig::SDL2 OpenGL::GL)
