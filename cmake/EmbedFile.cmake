# embed_file(<input> <output.cpp> <array name>): writes a C++ source that defines
# `const unsigned char <name>Bytes[]` and `const std::size_t <name>Size` in namespace pelmar
# with the exact bytes of <input>; re-run when the input changes.
function(embed_file input output name)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE ${output}.tmp
    "// Generated from ${input}; do not edit.\n#include <cstddef>\nnamespace pelmar {\n"
    "extern const unsigned char ${name}Bytes[];\nextern const std::size_t ${name}Size;\n"
    "const unsigned char ${name}Bytes[] = {${bytes} 0};\n"
    "const std::size_t ${name}Size = ${size};\n}\n")
  file(COPY_FILE ${output}.tmp ${output} ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()
