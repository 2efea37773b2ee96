# Fuzzing of the parsers, each run for a bounded time as a test of the
# sanitizer build. The project needs g++, so the targets are built with it
# and linked to clang's libFuzzer runtime; tests/fuzz/coverage_counters.cpp
# gives libFuzzer coverage feedback from g++'s block tracing.
set(VL_FUZZER_RUNTIME "" CACHE FILEPATH "libFuzzer runtime library (found by asking clang when empty)")
set(VL_FUZZ_SECONDS 15 CACHE STRING "How long each fuzz test runs")

if(VL_SANITIZE)
  # Asked of clang at each configure rather than written down, so that a new
  # clang's runtime is found where that clang keeps it.
  set(fuzzer_runtime_source ${VL_FUZZER_RUNTIME})
  if(NOT fuzzer_runtime_source)
    find_program(VL_CLANG NAMES clang clang-14 DOC "clang, asked where its libFuzzer runtime is")
    if(VL_CLANG)
      execute_process(COMMAND ${VL_CLANG} -print-file-name=libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a
                      OUTPUT_VARIABLE fuzzer_runtime_source OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
  endif()
  # clang answers with the bare file name when it has no such file. A
  # sanitizer build without its fuzz tests would pass while testing less.
  if(NOT IS_ABSOLUTE "${fuzzer_runtime_source}" OR NOT EXISTS "${fuzzer_runtime_source}")
    message(FATAL_ERROR "The sanitizer build runs the fuzz tests and needs clang's libFuzzer runtime "
                        "(libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a), which was not found "
                        "(clang: '${VL_CLANG}', asked: '${fuzzer_runtime_source}'). "
                        "scripts/setup installs it; or name it with -DVL_FUZZER_RUNTIME=<path>.")
  endif()
  message(STATUS "libFuzzer runtime: ${fuzzer_runtime_source}")

  set(fuzz_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  # The runtime's own __sanitizer_cov_trace_pc only reports the tracing as
  # outdated and exits; a weakened copy lets coverage_counters.cpp take over.
  set(fuzzer_runtime ${CMAKE_CURRENT_BINARY_DIR}/libfuzzer_gcc.a)
  add_custom_command(OUTPUT ${fuzzer_runtime}
                     COMMAND objcopy --weaken-symbol=__sanitizer_cov_trace_pc ${fuzzer_runtime_source} ${fuzzer_runtime}
                     DEPENDS ${fuzzer_runtime_source})
  add_custom_target(vl_fuzzer_runtime DEPENDS ${fuzzer_runtime})
  set(fuzz_compile_options -O1 -fsanitize-coverage=trace-pc,trace-cmp)

  # The harnesses share helpers across libraries, so, like the other tests,
  # they see every library's headers; the libraries' own builds keep the layers.
  get_directory_property(vl_targets DIRECTORY ${CMAKE_SOURCE_DIR} BUILDSYSTEM_TARGETS)
  set(vl_include_roots)
  foreach(library ${vl_targets})
    if(library MATCHES "^vl_")
      get_target_property(library_roots ${library} VL_SEEN_INCLUDES)
      if(library_roots)
        list(APPEND vl_include_roots ${library_roots})
      endif()
    endif()
  endforeach()

  # The traced copy of a library, compiled once for every target that
  # traces it.
  function(vl_traced_library library)
    set(traced ${library}_traced)
    if(NOT TARGET ${traced})
      get_target_property(srcs ${library} SOURCES)
      add_library(${traced} OBJECT ${srcs})
      target_include_directories(${traced} PRIVATE ${vl_include_roots})
      target_compile_options(${traced} PRIVATE ${fuzz_compile_options})
      # For the include folders and definitions of what the library uses.
      get_target_property(library_deps ${library} INTERFACE_LINK_LIBRARIES)
      target_link_libraries(${traced} PRIVATE ${library_deps})
    endif()
  endfunction()

  # vl_fuzz_test(<name> TRACE <libraries> [EXTRA <files>] [DICT <file>])
  # builds tests/fuzz/<name>_fuzz.cpp into <name>_fuzz and registers the
  # test <name>_fuzz, seeded from tests/fuzz/<name>_seeds. The sources of the
  # TRACE libraries and the EXTRA files are compiled again with block
  # tracing; the other libraries those depend on are linked as they are. A
  # traced library is never linked as well: its untraced archive would bring
  # its own copies of inline functions, and with them duplicate definitions.
  function(vl_fuzz_test name)
    cmake_parse_arguments(A "" "DICT" "TRACE;EXTRA" ${ARGN})
    set(traced)
    set(deps)
    foreach(library ${A_TRACE})
      vl_traced_library(${library})
      get_target_property(library_deps ${library} INTERFACE_LINK_LIBRARIES)
      list(APPEND traced $<TARGET_OBJECTS:${library}_traced>)
      list(APPEND deps ${library_deps})
    endforeach()
    # Dependencies linked privately are listed as $<LINK_ONLY:...>.
    foreach(library ${A_TRACE})
      list(REMOVE_ITEM deps ${library} "$<LINK_ONLY:${library}>")
    endforeach()
    list(REMOVE_DUPLICATES deps)
    set(target ${name}_fuzz)
    add_executable(${target} ${fuzz_dir}/${target}.cpp ${fuzz_dir}/coverage_counters.cpp ${traced} ${A_EXTRA})
    target_include_directories(${target} PRIVATE ${vl_include_roots} ${fuzz_dir})
    target_compile_options(${target} PRIVATE ${fuzz_compile_options})
    add_dependencies(${target} vl_fuzzer_runtime)
    target_link_libraries(${target} PRIVATE ${fuzzer_runtime} ${deps})

    set(options -max_total_time=${VL_FUZZ_SECONDS} -use_value_profile=1 -timeout=10 -rss_limit_mb=2048
                -max_len=4096 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${target}_)
    if(A_DICT)
      list(APPEND options -dict=${fuzz_dir}/${A_DICT})
    endif()
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus)
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME ${target} COMMAND ${target} ${options} ${corpus} ${fuzz_dir}/${name}_seeds)
    set_tests_properties(${target} PROPERTIES TIMEOUT 180 LABELS fuzz)
  endfunction()

  # The strict JSON readers.
  vl_fuzz_test(json TRACE vl_strictjson vl_records DICT json.dict)
  # The forgiving parse over the built-in alias graph.
  vl_fuzz_test(forgiving TRACE vl_forgiving vl_rolegraph DICT forgiving.dict)
  # The alias registry file, with the TOML reader's own code traced too.
  # toml++ 3.3 asks whether a non-ASCII character is white space through a
  # table that marks most of them unreachable; its shipped build answers no,
  # so this copy is left to do the same rather than stop every run there.
  vl_fuzz_test(registry TRACE vl_forgiving EXTRA ${fuzz_dir}/toml_impl.cpp DICT registry.dict)
  target_compile_options(registry_fuzz PRIVATE -fno-sanitize=unreachable)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/forgiving/aliases_toml.cpp
                              PROPERTIES COMPILE_OPTIONS -fno-sanitize=unreachable)
  # The issue batch lines and the outside tool's configuration file.
  vl_fuzz_test(batch TRACE vl_strictjson vl_records DICT json.dict)
endif()
