# Writes a C++ source holding the bytes of a network file (cmake -P, at build time):
#   -DNNUE_INPUT=<network file or empty> -DNNUE_OUTPUT=<generated .cpp>
# Without an input file the source holds no network (nnue_default_available() is false).
set(bytes "")
set(size 0)
if(NNUE_INPUT AND EXISTS "${NNUE_INPUT}")
  file(READ "${NNUE_INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
endif()
file(WRITE "${NNUE_OUTPUT}.tmp"
  "// Generated from ${NNUE_INPUT} by nnue/embed.cmake; do not edit.\n"
  "#include <cstddef>\n\n"
  "extern const unsigned char NnueEmbeddedData[];\n"
  "extern const size_t NnueEmbeddedSize;\n"
  "alignas(64) const unsigned char NnueEmbeddedData[] = {\n${bytes}0};\n"
  "const size_t NnueEmbeddedSize = ${size};\n")
file(COPY_FILE "${NNUE_OUTPUT}.tmp" "${NNUE_OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${NNUE_OUTPUT}.tmp")
