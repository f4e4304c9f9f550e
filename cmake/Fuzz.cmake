# Fuzz targets of the readers of outside input, one LLVMFuzzerTestOneInput source each.
#
#   werkora_add_fuzz(<name> SOURCES ... [LIBS ...] [DEPENDS ...] CORPUS <dir>)
#
# With clang the target <name> is a libFuzzer program (scripts/fuzz builds and runs those). Every
# build also makes <name>_replay, the same source with a plain main that reads the stored corpus
# (CORPUS, relative to the calling folder), and registers it with ctest: an input that once broke a
# reader stays in the corpus and is read again by every test run, with any compiler.
set(werkora_fuzz_replay_main ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_main.cpp)

function(werkora_add_fuzz name)
  cmake_parse_arguments(PARSE_ARGV 1 fuzz "" "CORPUS" "SOURCES;LIBS;DEPENDS")
  if(NOT fuzz_SOURCES OR NOT fuzz_CORPUS)
    message(FATAL_ERROR "werkora_add_fuzz(${name}): SOURCES and CORPUS are required")
  endif()
  cmake_path(ABSOLUTE_PATH fuzz_CORPUS BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})

  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${fuzz_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${fuzz_LIBS})
    if(fuzz_DEPENDS)
      add_dependencies(${name} ${fuzz_DEPENDS})
    endif()
    # scripts/fuzz finds the targets and their stored corpora here.
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets/${name} "${fuzz_CORPUS}")
  endif()

  if(WERKORA_BUILD_TESTS)
    add_executable(${name}_replay ${fuzz_SOURCES} ${werkora_fuzz_replay_main})
    target_link_libraries(${name}_replay PRIVATE ${fuzz_LIBS})
    if(fuzz_DEPENDS)
      add_dependencies(${name}_replay ${fuzz_DEPENDS})
    endif()
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${fuzz_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
                                                   TIMEOUT 120)
  endif()
endfunction()
