# The learned evaluation's build hooks (included by the root CMakeLists.txt after salvex_core):
# the network embedded in the binary, and the speed measuring tool.
#
# SALVEX_NNUE_FILE names the network built into the engine; by default nnue/default.nnue when
# that file exists. Without a file the engine builds all the same, with no embedded network.
set(salvex_nnue_default "")
if(EXISTS ${CMAKE_SOURCE_DIR}/nnue/default.nnue)
  set(salvex_nnue_default ${CMAKE_SOURCE_DIR}/nnue/default.nnue)
endif()
set(SALVEX_NNUE_FILE "${salvex_nnue_default}" CACHE FILEPATH
  "Network file embedded in the engine (empty: none)")

set(salvex_nnue_embedded ${CMAKE_BINARY_DIR}/nnue_embedded.cpp)
set(salvex_nnue_depends ${CMAKE_SOURCE_DIR}/nnue/embed.cmake)
if(SALVEX_NNUE_FILE)
  if(NOT EXISTS ${SALVEX_NNUE_FILE})
    message(FATAL_ERROR "SALVEX_NNUE_FILE ${SALVEX_NNUE_FILE} does not exist")
  endif()
  message(STATUS "Embedded network: ${SALVEX_NNUE_FILE}")
  list(APPEND salvex_nnue_depends ${SALVEX_NNUE_FILE})
else()
  message(STATUS "Embedded network: none (set SALVEX_NNUE_FILE or add nnue/default.nnue)")
endif()
add_custom_command(OUTPUT ${salvex_nnue_embedded}
  COMMAND ${CMAKE_COMMAND} -DNNUE_INPUT=${SALVEX_NNUE_FILE} -DNNUE_OUTPUT=${salvex_nnue_embedded}
          -P ${CMAKE_SOURCE_DIR}/nnue/embed.cmake
  DEPENDS ${salvex_nnue_depends}
  COMMENT "Embedding the network ${SALVEX_NNUE_FILE}"
  VERBATIM)
target_sources(salvex_core PRIVATE ${salvex_nnue_embedded})

# salvex-nnue-bench: evaluations per second of full refreshes and of incremental updates.
add_executable(salvex-nnue-bench ${CMAKE_SOURCE_DIR}/nnue/bench/nnue_bench.cpp)
target_link_libraries(salvex-nnue-bench PRIVATE salvex_core)
set_target_properties(salvex-nnue-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
