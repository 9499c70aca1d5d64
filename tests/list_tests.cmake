# Lists the GoogleTest cases of the test program for ctest, each time ctest runs (the
# directory's TEST_INCLUDE_FILES include this script), so that the sample round trip, which has
# one case per file of the samples folder, follows the folder as it is when the tests run.
# Expects KIGES_TEST_PROGRAM and KIGES_TEST_WORKING_DIR.
if(NOT EXISTS "${KIGES_TEST_PROGRAM}")
  # A test that fails, saying which program is missing.
  add_test(kiges_tests_NOT_BUILT "${KIGES_TEST_PROGRAM}")
  return()
endif()

execute_process(COMMAND "${KIGES_TEST_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${KIGES_TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  add_test(kiges_tests_NOT_LISTED "${KIGES_TEST_PROGRAM}" --gtest_list_tests)
  set_tests_properties(kiges_tests_NOT_LISTED PROPERTIES
    WORKING_DIRECTORY "${KIGES_TEST_WORKING_DIR}")
  return()
endif()

# "Suite." lines, each followed by "  Case" lines; comments ("  # GetParam() = ...") dropped.
string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    set(name "${suite}.${CMAKE_MATCH_1}")
    if(name MATCHES "(^|[./])DISABLED_")
      continue()
    endif()
    add_test("${name}" "${KIGES_TEST_PROGRAM}" "--gtest_filter=${name}")
    set_tests_properties("${name}" PROPERTIES
      WORKING_DIRECTORY "${KIGES_TEST_WORKING_DIR}"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
endforeach()
