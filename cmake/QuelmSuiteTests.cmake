# quelm_discover_test_suites(<target> [DISCOVERY_TIMEOUT <seconds>] [PROPERTIES <name> <value>...])
# Registers one CTest entry per GoogleTest suite of <target> ("<target>:<Suite>", running
# --gtest_filter=<Suite>.*), where gtest_discover_tests registers one per test. In the sanitizer
# tree each process pays a fraction of a second of start-up and leak check: one per suite instead
# of one per test takes most of that off a run. As with gtest_discover_tests, the program lists
# its suites after each link (QuelmSuiteTestsList.cmake) and ctest reads the list through the
# directory's TEST_INCLUDE_FILES. Each run writes its GoogleTest JSON report under
# QUELM_SUITE_REPORTS, from which scripts/test counts tests, not suites.
set(QUELM_SUITE_REPORTS "${CMAKE_BINARY_DIR}/gtest-reports")
set(QUELM_SUITE_LIST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/QuelmSuiteTestsList.cmake")

# A change of the listing script lists the suites again: it is part of the link step's command.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUELM_SUITE_LIST_SCRIPT}")
file(MD5 "${QUELM_SUITE_LIST_SCRIPT}" QUELM_SUITE_LIST_SCRIPT_MD5)

function(quelm_discover_test_suites target)
  cmake_parse_arguments(Q "" "DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  if(NOT Q_DISCOVERY_TIMEOUT)
    set(Q_DISCOVERY_TIMEOUT 5)
  endif()
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${suites_file}"
    COMMAND "${CMAKE_COMMAND}" -D "TEST_TARGET=${target}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "SUITES_FILE=${suites_file}" -D "REPORT_DIR=${QUELM_SUITE_REPORTS}"
      -D "DISCOVERY_TIMEOUT=${Q_DISCOVERY_TIMEOUT}" -D "SCRIPT_MD5=${QUELM_SUITE_LIST_SCRIPT_MD5}"
      -P "${QUELM_SUITE_LIST_SCRIPT}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    VERBATIM)
  # The properties as bracket arguments, so that no value is expanded or split again.
  set(properties "WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]")
  foreach(item IN LISTS Q_PROPERTIES)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  file(WRITE "${include_file}"
    "set(quelm_suite_properties ${properties})\n"
    "if(EXISTS [==[${suites_file}]==])\n"
    "  include([==[${suites_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
