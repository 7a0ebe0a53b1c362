# The learned evaluation's build hooks (included by the root CMakeLists.txt after salvex_core):
# the network embedded in the binary, and the speed measuring tool.
#
# SALVEX_NNUE_FILE names the network built into the engine; empty (the default) means
# nnue/default.nnue when that file exists, so a network added or swapped later is picked up by
# the next build; "none" builds the engine without an embedded network.
set(SALVEX_NNUE_FILE "" CACHE STRING
  "Network file embedded in the engine (empty: nnue/default.nnue if present; none: no network)")
set(salvex_nnue_file "${SALVEX_NNUE_FILE}")
if(salvex_nnue_file STREQUAL "")
  if(EXISTS ${CMAKE_SOURCE_DIR}/nnue/default.nnue)
    set(salvex_nnue_file ${CMAKE_SOURCE_DIR}/nnue/default.nnue)
  endif()
elseif(salvex_nnue_file STREQUAL "none")
  set(salvex_nnue_file "")
endif()

set(salvex_nnue_embedded ${CMAKE_BINARY_DIR}/nnue_embedded.cpp)
set(salvex_nnue_depends ${CMAKE_SOURCE_DIR}/nnue/embed.cmake)
if(salvex_nnue_file)
  if(NOT EXISTS ${salvex_nnue_file})
    message(FATAL_ERROR "SALVEX_NNUE_FILE ${salvex_nnue_file} does not exist")
  endif()
  message(STATUS "Embedded network: ${salvex_nnue_file}")
  list(APPEND salvex_nnue_depends ${salvex_nnue_file})
else()
  message(STATUS "Embedded network: none (set SALVEX_NNUE_FILE or add nnue/default.nnue)")
endif()
add_custom_command(OUTPUT ${salvex_nnue_embedded}
  COMMAND ${CMAKE_COMMAND} -DNNUE_INPUT=${salvex_nnue_file} -DNNUE_OUTPUT=${salvex_nnue_embedded}
          -P ${CMAKE_SOURCE_DIR}/nnue/embed.cmake
  DEPENDS ${salvex_nnue_depends}
  COMMENT "Embedding the network ${salvex_nnue_file}"
  VERBATIM)
target_sources(salvex_core PRIVATE ${salvex_nnue_embedded})

