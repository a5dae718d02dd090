# Lists the tests of a GoogleTest program as CTest entries, one per test, each labelled with the area folder
# of the file that holds it (tests/backend/<area>/...; a file at the top is the dispatcher's own), so that
# `ctest -L <area>` finds it without a list kept by hand. CTest includes this with PROGRAM, OUTPUT (the list
# written), NAME_PREFIX, KIND_LABELS (joined by ","), AREAS (joined by ","; empty for every area), TIMEOUT
# and CMAKE (the cmake program) set.
# GoogleTest gives each test's file only in its listing written as XML, which is read line by line here.

set(listing "${OUTPUT}.xml")
file(REMOVE "${listing}")
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_output=xml:${listing}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
# A program that cannot list its tests (one that fails as it starts) is one failing entry, not the end of
# the whole run; it is listed again once it is built anew.
if(NOT status EQUAL 0 OR NOT EXISTS "${listing}")
  message(WARNING "Could not list the tests of ${PROGRAM} (${status}):\n${output}")
  file(WRITE "${OUTPUT}" "add_test([==[${NAME_PREFIX}backend_tests_NOT_LISTED]==] [==[${CMAKE}]==] -E false)\n")
  return()
endif()

string(REPLACE "," ";" KIND_LABELS "${KIND_LABELS}")
string(REPLACE "," ";" AREAS "${AREAS}")
# Bracket arguments keep a test's name as it is, whatever characters it holds.
set(script "")
set(suite "")
file(STRINGS "${listing}" lines)
foreach(line IN LISTS lines)
  if(line MATCHES "<testsuite name=\"([^\"]+)\"")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "<testcase name=\"([^\"]+)\".* file=\"([^\"]+)\"")
    set(test "${suite}.${CMAKE_MATCH_1}")
    # The file is as the compiler was given it, relative to the build folder or not.
    if(CMAKE_MATCH_2 MATCHES "tests/backend/([^/]+)/")
      string(REPLACE "_" "-" area "${CMAKE_MATCH_1}")
    else()
      set(area "dispatcher")
    endif()
    list(FIND AREAS "${area}" listed)
    if(AREAS AND listed EQUAL -1)
      continue()
    endif()
    string(APPEND script
      "add_test([==[${NAME_PREFIX}${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${test}]==])\n"
      "set_tests_properties([==[${NAME_PREFIX}${test}]==] PROPERTIES LABELS [==[${KIND_LABELS};${area}]==]"
      " TIMEOUT ${TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
