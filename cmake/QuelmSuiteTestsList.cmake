# Run after a test program is linked (cmake -P): lists its GoogleTest suites and writes one CTest
# entry per suite into SUITES_FILE, which the program's include file (QuelmSuiteTests.cmake)
# reads when ctest loads the tests.
#   TEST_TARGET       the program's target name (the entries' prefix)
#   TEST_EXECUTABLE   the program
#   SUITES_FILE       the file written
#   REPORT_DIR        the folder each suite run writes its GoogleTest JSON report into
#   DISCOVERY_TIMEOUT seconds the listing may take
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# A suite is a line "Suite." (typed suites add "  # TypeParam = ..."); its tests follow indented.
# A suite is off when its own name, or each of its tests' names, starts with DISABLED_.
set(suites "")
set(disabled_suites "")
set(suite "")
set(suite_runs_something FALSE)
macro(close_suite)
  if(NOT suite STREQUAL "")
    list(APPEND suites "${suite}")
    if(suite MATCHES "(^|/)DISABLED_" OR NOT suite_runs_something)
      list(APPEND disabled_suites "${suite}")
    endif()
  endif()
endmacro()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    # Taken before close_suite(), whose own match clears CMAKE_MATCH_1.
    set(next_suite "${CMAKE_MATCH_1}")
    close_suite()
    set(suite "${next_suite}")
    set(suite_runs_something FALSE)
  elseif(NOT suite STREQUAL "" AND line MATCHES "^  ([^ #]+)")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      set(suite_runs_something TRUE)
    endif()
  endif()
endforeach()
close_suite()
if(NOT suites)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${listing}")
endif()

# The properties come from the include file (quelm_suite_properties), so that a change of them
# needs no relink. Each suite writes its report under its own name: a run reads them back to count
# tests, not suites (scripts/test).
set(content "# Written by QuelmSuiteTestsList.cmake after ${TEST_TARGET} was linked.\n")
foreach(suite IN LISTS suites)
  set(name "${TEST_TARGET}:${suite}")
  string(REPLACE "/" "_" report "${suite}")
  string(APPEND content
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==]"
    " [==[--gtest_output=json:${REPORT_DIR}/${TEST_TARGET}/${report}.json]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES \${quelm_suite_properties})\n")
  if(suite IN_LIST disabled_suites)
    string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
file(WRITE "${SUITES_FILE}" "${content}")
