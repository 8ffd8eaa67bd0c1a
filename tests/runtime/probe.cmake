# The runtime probe: a small program whose runtime errors, fault reports and
# debug stop the runtime tests observe from outside, as a child process.
add_executable(runtime_probe ${CMAKE_CURRENT_LIST_DIR}/probe/runtime_probe.cpp)
target_link_libraries(runtime_probe PRIVATE runtime)
if(TARGET tests_runtime)
  add_dependencies(tests_runtime runtime_probe)
  target_compile_definitions(tests_runtime PRIVATE RUNTIME_PROBE="$<TARGET_FILE:runtime_probe>")
endif()
# On Windows the same probe as a GUI program, whose reports must reach the
# player through a message box and the log (tests/windows).
if(WIN32)
  add_executable(runtime_probe_gui WIN32 ${CMAKE_CURRENT_LIST_DIR}/probe/runtime_probe.cpp)
  target_link_libraries(runtime_probe_gui PRIVATE runtime)
endif()
