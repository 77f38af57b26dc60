# pelmar_precompile_headers()
# With PELMAR_PRECOMPILE_HEADERS on, every test executable and Qt library of three sources or
# more parses GoogleTest (or the Qt widgets) and the standard headers the code uses most once, as
# a precompiled header, instead of once per source: that parsing is most of the time a clean
# build spends on those sources.  The other libraries gain little and keep their sources as they
# are (gcc 12 reports std::string temporaries as out of bounds in some of them once the standard
# headers come first).  Off by default: a precompiled header makes ccache compile every source
# again, so it only pays in a clean build (the test command).
option(PELMAR_PRECOMPILE_HEADERS "Precompile the common standard, GoogleTest and Qt headers" OFF)

set(PELMAR_PRECOMPILED_STANDARD <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib>
    <filesystem> <functional> <memory> <span> <string> <string_view> <vector>)
set(PELMAR_PRECOMPILED_QT <QApplication> <QPainter> <QWidget> <QImage> <QPushButton> <QLineEdit>)

function(pelmar_precompile_targets_in directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS 3)
      continue()
    endif()
    set(headers)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "GTest::gtest")
      list(APPEND headers <gtest/gtest.h>)
    endif()
    if(links MATCHES "Qt6::")
      list(APPEND headers ${PELMAR_PRECOMPILED_QT})
    endif()
    if(headers)
      target_precompile_headers(${target} PRIVATE ${PELMAR_PRECOMPILED_STANDARD} ${headers})
      # gcc 12 loses the system-header marks of a precompiled header's lines, and so reports its
      # own std::string code as out of bounds (GCC bug 105329) in the sources that use it.  The
      # builds without precompiled headers keep these warnings.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    pelmar_precompile_targets_in(${subdirectory})
  endforeach()
endfunction()

function(pelmar_precompile_headers)
  if(PELMAR_PRECOMPILE_HEADERS)
    pelmar_precompile_targets_in(${PROJECT_SOURCE_DIR})
  endif()
endfunction()
