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

# pelmar_test(<folder> [libraries...])
# One GoogleTest executable per test folder, tests/<folder>/*.cpp, registered with CTest.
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
  gtest_discover_tests(test_${folder} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
