# Test registration. Every test is a GoogleTest executable whose cases ctest runs in parallel.
#
#   varnu_add_test(<name>
#     SOURCES <files...>
#     LIBS <targets...>
#     [LABELS unit|integration|ui|e2e ...]   (default: unit)
#     [RESOURCE_LOCK <locks...>]             (e.g. port-8088 for tests that bind the fake platform)
#     [TIMEOUT <seconds>])                   (default: 120)
#
# A folder whose cases each take several ordinary cases' share of memory sets
# VARNU_TEST_PROCESSORS to that many; ctest -j then counts each of its cases so.

find_package(GTest REQUIRED)
include(GoogleTest)

function(varnu_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  varnu_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} varnu_test_support GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  # Sanitizer options come from ./dev; tests set any other variables they need themselves.
  set(props LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  if(VARNU_TEST_PROCESSORS)
    list(APPEND props PROCESSORS ${VARNU_TEST_PROCESSORS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}." PROPERTIES ${props})
  if(T_RESOURCE_LOCK)
    # The discovery script flattens property values, which would split a list of locks; they are
    # set by a script of their own that ctest runs after it, on the tests it found.
    set(lock_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_locks.cmake")
    file(WRITE "${lock_script}"
         "foreach(test IN LISTS ${name}_TESTS)\n"
         "  set_tests_properties(\"\${test}\" PROPERTIES RESOURCE_LOCK \"${T_RESOURCE_LOCK}\")\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${lock_script}")
  endif()
endfunction()
