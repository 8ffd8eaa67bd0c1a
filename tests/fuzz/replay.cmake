# The committed fuzz corpora as regression tests: each fuzz target's
# LLVMFuzzerTestOneInput is linked with a small driver instead of libFuzzer
# and run over every file of tools/fuzz/corpus/<target>/, in whichever build
# this is (plain, sanitizers, verifying collector). Inputs kept elsewhere,
# such as tools/fuzz/findings/, are not replayed.
include(${CMAKE_SOURCE_DIR}/tools/links.cmake)
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/fuzz/fuzz_*.cpp)
foreach(source ${fuzz_sources})
  get_filename_component(name ${source} NAME_WE)
  gravenhull_tool_links(${source} links)
  add_executable(replay_${name} ${source} ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)
  target_link_libraries(replay_${name} PRIVATE ${links})
  target_compile_definitions(replay_${name} PRIVATE GRAVENHULL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME FuzzReplay.${name}
    COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/tools/fuzz/corpus/${name}
    WORKING_DIRECTORY ${GRAVENHULL_STAGE})
  set_tests_properties(FuzzReplay.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endforeach()
