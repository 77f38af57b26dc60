# Writes OUTPUT: the CTest entries of the GoogleTest executable EXECUTABLE (see SuiteTests.cmake).
# A test that runs longer than the timeout has hung: it fails, and the run goes on.  The whole
# executable's shuffled run is the longest of its tests: a parallel run starts it first.  That run
# takes its order from the seed in GTEST_RANDOM_SEED (scripts/test.sh picks one and prints it), or
# without it from the clock; either way its output names the seed ("Randomizing tests' orders with
# a seed of N"), which --gtest_random_seed=N repeats.
set(environment QT_QPA_PLATFORM=offscreen)
set(timeout 300)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} ${EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite line starts in column 1 and ends with "." (a typed suite adds a comment).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND script
      "add_test([==[${TARGET}.${suite}]==] \"${EXECUTABLE}\" [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${TARGET}.${suite}]==] PROPERTIES ENVIRONMENT \"${environment}\" TIMEOUT ${timeout})\n")
  endif()
endforeach()
string(APPEND script
  "add_test([==[${TARGET}.Shuffled]==] \"${EXECUTABLE}\" --gtest_shuffle)\n"
  "set_tests_properties([==[${TARGET}.Shuffled]==] PROPERTIES ENVIRONMENT \"${environment}\" TIMEOUT ${timeout}\n"
  "                     COST 1000)\n")
file(WRITE ${OUTPUT} "${script}")
