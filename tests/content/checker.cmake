# The data checker over the shipped data and over broken copies.
add_test(NAME content.check_data
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/content/test_check_data.sh $<TARGET_FILE:check-data>)
set_tests_properties(content.check_data PROPERTIES LABELS content TIMEOUT 300)
