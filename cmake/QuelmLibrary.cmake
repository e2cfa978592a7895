# quelm_library(<name> [DIRS <folders under src/>] [FILES <files under src/>]
#                [EXCLUDE <regexes matched against paths under src/>]
#                [DEPS <targets>] [PKGS <pkg-config modules>])
# One library (static, or shared with QUELM_SHARED_LIBS) built from every .cpp/.c in the listed folders (recursively)
# plus the listed files, so adding a file to a folder needs no CMake edit. Folders
# shared by several subsystems are split with EXCLUDE patterns.
function(quelm_library name)
  cmake_parse_arguments(Q "" "" "DIRS;FILES;EXCLUDE;DEPS;PKGS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS Q_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/src/${dir}/*.c")
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS Q_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${pattern}")
  endforeach()
  foreach(file IN LISTS Q_FILES)
    list(APPEND sources "${PROJECT_SOURCE_DIR}/src/${file}")
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${Q_DEPS})
    return()
  endif()
  if(QUELM_SHARED_LIBS)
    add_library(${name} SHARED)
  else()
    add_library(${name} STATIC)
  endif()
  quelm_unity(${name} ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${Q_DEPS} Threads::Threads)
  foreach(pkg IN LISTS Q_PKGS)
    string(MAKE_C_IDENTIFIER "${pkg}" var)
    pkg_check_modules(PC_${var} REQUIRED IMPORTED_TARGET ${pkg})
    target_link_libraries(${name} PUBLIC PkgConfig::PC_${var})
  endforeach()
endfunction()

# quelm_test_suite(<name> DIRS <folders under tests/> DEPS <targets>)
# One GoogleTest executable per suite; every test is registered with CTest, or with
# QUELM_CTEST_PER_SUITE every GoogleTest suite of it (cmake/QuelmSuiteTests.cmake).
function(quelm_test_suite name)
  cmake_parse_arguments(Q "POSTGRES" "TIMEOUT;COST" "DIRS;DEPS;LABELS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS Q_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name})
  quelm_unity(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${Q_DEPS} quelm_testsupport GTest::gmock GTest::gtest_main)
  # gtest_discover_tests passes one label through intact, not a list: join them
  # ("unit_tsan"), which `ctest -L <regex>` still selects by either part.
  list(JOIN Q_LABELS "_" labels)
  # End-to-end plays run whole games on the fixed-step clock: their result never depends on
  # time, but on a loaded or small machine they take many minutes, so only a hang should stop
  # them. Other suites keep the presets' limit unless they ask for their own.
  set(extra_properties "")
  if(Q_TIMEOUT)
    set(extra_properties TIMEOUT ${Q_TIMEOUT})
  elseif("e2e" IN_LIST Q_LABELS)
    set(extra_properties TIMEOUT 1800)
  endif()
  # A first run (no timings recorded yet) starts the long end-to-end plays first, so that the
  # run does not end waiting on one of them alone; a suite holding the very longest says so.
  if(Q_COST)
    list(APPEND extra_properties COST ${Q_COST})
  elseif("e2e" IN_LIST Q_LABELS)
    list(APPEND extra_properties COST 100)
  endif()
  # The suites check log lines of every level, so they log everything (QUELM_VERBOSE).
  # A suite that uses PostgreSQL shares the run's one throw-away server (tests/CMakeLists.txt).
  if(Q_POSTGRES)
    list(APPEND extra_properties FIXTURES_REQUIRED quelm_shared_postgres)
  endif()
  set(properties LABELS "${labels}" ENVIRONMENT "QUELM_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    ENVIRONMENT_MODIFICATION "QUELM_VERBOSE=set:1" ${extra_properties})
  if(QUELM_CTEST_PER_SUITE)
    # A suite's tests run one after another in its one process: only a hang should stop it.
    if(NOT Q_TIMEOUT OR Q_TIMEOUT LESS 1800)
      list(APPEND properties TIMEOUT 1800)
    endif()
    quelm_discover_test_suites(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
  # Suites labelled tsan also run in the ThreadSanitizer build, which builds only them.
  if("tsan" IN_LIST Q_LABELS)
    if(NOT TARGET quelm_tsan_suites)
      add_custom_target(quelm_tsan_suites)
    endif()
    add_dependencies(quelm_tsan_suites ${name})
  endif()
endfunction()
