# tools_add_fuzz_target(<name>
#     SOURCES <entry files...>        the files that define LLVMFuzzerTestOneInput (and their helpers)
#     LIBS <libraries...>             what they link against
#     CORPUS <dir>                    the committed seed corpus
#     [REGRESSIONS <dir>]             committed inputs that once found a fault
#     [DEFINITIONS <definitions...>]  compile definitions of the entry files)
#
# Every build gets replay_<name>: the same entry files with a plain main that feeds every
# file of the corpus and regression folders to them once, registered as the test
# fuzz_replay_<name>, so a fault that was found stays found with any compiler. With
# TOOLS_FUZZ on (clang) fuzz_<name> is the libFuzzer program as well, and `make fuzz` runs it.
function(tools_add_fuzz_target name)
  cmake_parse_arguments(FT "" "CORPUS;REGRESSIONS" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT FT_SOURCES OR NOT FT_CORPUS)
    message(FATAL_ERROR "tools_add_fuzz_target(${name}): SOURCES and CORPUS are required")
  endif()

  add_executable(replay_${name} ${FT_SOURCES} ${TOOLS_FUZZ_DIR}/ReplayMain.cpp)
  target_link_libraries(replay_${name} PRIVATE ${FT_LIBS})
  target_include_directories(replay_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(replay_${name} PRIVATE ${FT_DEFINITIONS})
  set_target_properties(replay_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_test(NAME fuzz_replay_${name} COMMAND replay_${name} ${FT_CORPUS} ${FT_REGRESSIONS})

  if(TOOLS_FUZZ)
    add_executable(fuzz_${name} ${FT_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${FT_LIBS})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(fuzz_${name} PRIVATE ${FT_DEFINITIONS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzz_all fuzz_${name})
    # One line per target for the fuzz run: name, corpus, regressions.
    set_property(GLOBAL APPEND PROPERTY TOOLS_FUZZ_TARGET_LINES "${name} ${FT_CORPUS} ${FT_REGRESSIONS}")
  endif()
endfunction()
