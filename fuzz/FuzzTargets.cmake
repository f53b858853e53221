# How a program's fuzzing joins the build. Included by the top-level CMakeLists.txt, so that
# every folder can use it.
#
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
# TOOLS_FUZZ on (clang) fuzz_<name> is the libFuzzer program as well, and `make fuzz` runs it
# for FUZZ_SECONDS.
#
# tools_add_fuzz_long_run(<name> <target> [ENV <VAR=value>...] [ARGS <arguments>...])
#
# A program (a test) that `make fuzz` runs once after the fuzz targets, for the long runs
# that `make test` does in short (the key-storm, a loader that misbehaves); with ENV set in
# its environment. It fails the fuzz run when it ends with a non-zero status.

if(TOOLS_FUZZ)
  add_custom_target(fuzz_all)
endif()

function(tools_add_fuzz_target name)
  cmake_parse_arguments(FT "" "CORPUS;REGRESSIONS" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(NOT FT_SOURCES OR NOT FT_CORPUS)
    message(FATAL_ERROR "tools_add_fuzz_target(${name}): SOURCES and CORPUS are required")
  endif()

  add_executable(replay_${name} ${FT_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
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

function(tools_add_fuzz_long_run name target)
  cmake_parse_arguments(LR "" "" "ENV;ARGS" ${ARGN})
  if(TOOLS_FUZZ)
    add_dependencies(fuzz_all ${target})
    list(JOIN LR_ENV " " environment)
    list(JOIN LR_ARGS " " arguments)
    set_property(GLOBAL APPEND PROPERTY TOOLS_FUZZ_LONG_RUN_LINES
                 "${name} env ${environment} $<TARGET_FILE:${target}> ${arguments}")
  endif()
endfunction()

# Writes the lists tools/run-fuzz.sh works through; called once all folders are in.
function(tools_write_fuzz_lists)
  if(TOOLS_FUZZ)
    get_property(lines GLOBAL PROPERTY TOOLS_FUZZ_TARGET_LINES)
    list(JOIN lines "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/targets.txt "${text}\n")
    get_property(lines GLOBAL PROPERTY TOOLS_FUZZ_LONG_RUN_LINES)
    list(JOIN lines "\n" text)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/long-runs.txt CONTENT "${text}\n")
  endif()
endfunction()
