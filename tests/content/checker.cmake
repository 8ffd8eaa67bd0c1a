# The data checker over the shipped data and over broken copies.
add_test(NAME content.check_data
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/content/test_check_data.sh $<TARGET_FILE:check-data>)
set_tests_properties(content.check_data PROPERTIES LABELS content TIMEOUT 300)

# The test that the game agrees with the checker runs both on the broken copies.
if(TARGET tests_game AND TARGET check-data)
  target_compile_definitions(tests_game PRIVATE GRAVENHULL_CHECK_DATA="$<TARGET_FILE:check-data>")
  add_dependencies(tests_game check-data)
endif()
