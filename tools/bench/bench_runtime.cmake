# The runtime benchmark compares the collector with the Boehm collector
# (Debian package libgc-dev).
pkg_check_modules(BDWGC REQUIRED IMPORTED_TARGET bdw-gc)
target_link_libraries(bench_runtime PRIVATE PkgConfig::BDWGC)
