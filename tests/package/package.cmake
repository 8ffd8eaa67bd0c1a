# The Debian package, built from this build folder and checked unpacked.
# Only the plain build ships; the sanitizer and verifying builds skip it.
if(TARGET gravenhull AND NOT EMSCRIPTEN)
  add_test(NAME package.deb COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/test_package.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package.deb PROPERTIES LABELS "package;nosan;noverify" TIMEOUT 900)
endif()
