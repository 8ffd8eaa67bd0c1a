# The real window on an X server of its own: scale, full screen and back.
if(TARGET gravenhull AND NOT EMSCRIPTEN)
  add_test(NAME window.x COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/host/window_x.py
    $<TARGET_FILE:gravenhull> ${GRAVENHULL_STAGE} ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/frames)
  set_tests_properties(window.x PROPERTIES LABELS "host;nosan;noverify" TIMEOUT 600
    ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;ALSOFT_DRIVERS=null")
endif()
