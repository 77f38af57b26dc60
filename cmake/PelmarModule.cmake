# pelmar_module(<folder> [dependencies...])
# Builds every .cpp of <folder> (not below it) into the static library pelmar_<folder>.
# A folder's own subfolder qt/ is never part of it: Qt code lives only in platform/qt.
function(pelmar_module folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(pelmar_${folder} STATIC ${sources})
  target_include_directories(pelmar_${folder} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set(deps)
  foreach(dep ${ARGN})
    list(APPEND deps pelmar_${dep})
  endforeach()
  target_link_libraries(pelmar_${folder} PUBLIC ${deps})
endfunction()

# pelmar_link_record_reset(<folder>)
# Every program that links pelmar_<folder> also links <folder>/records_reset.cpp, which registers
# the reset of the folder's shared records (nothing refers to it otherwise).
function(pelmar_link_record_reset folder)
  target_link_options(pelmar_${folder} INTERFACE
    "LINKER:--undefined=pelmar_${folder}_records_registered")
endfunction()

# pelmar_test(<folder> [libraries...])
# One GoogleTest executable per test folder, tests/<folder>/*.cpp, registered with CTest one
# test suite per entry (see SuiteTests.cmake).
# Tests run from tests/fixtures so fixture files are found by their plain names.
function(pelmar_test folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${folder} ${sources})
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs pelmar_${lib})
  endforeach()
  target_link_libraries(test_${folder} PRIVATE ${libs} pelmar_test_support GTest::gtest)
  target_compile_definitions(test_${folder} PRIVATE
    PELMAR_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    PELMAR_REFERENCE="${PELMAR_REFERENCE_DIR}")
  pelmar_add_suite_tests(test_${folder})
endfunction()
