# pelmar_add_suite_tests(<target>)
# Registers a GoogleTest executable with CTest as one test per test suite (all of the suite's
# tests in one process) and one more test that runs the whole executable in one process with the
# tests in random order, which shows a test that depends on what another one left behind.  The
# suites are listed from the executable after each build; the Qt tests run on the offscreen
# platform.
set(PELMAR_SUITE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteSuiteTests.cmake)

function(pelmar_add_suite_tests target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D TARGET=${target}
            -D OUTPUT=${list_file} -P ${PELMAR_SUITE_SCRIPT}
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
