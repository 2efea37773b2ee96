# Fuzzing of the parsers, each run for a bounded time as a test of the
# sanitizer build. The project needs g++, so the targets are built with it
# and linked to clang's libFuzzer runtime; tests/fuzz/coverage_counters.cpp
# gives libFuzzer coverage feedback from g++'s block tracing.
set(VL_FUZZER_RUNTIME /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
    CACHE FILEPATH "libFuzzer runtime library")
set(VL_FUZZ_SECONDS 15 CACHE STRING "How long each fuzz test runs")

if(VL_SANITIZE AND EXISTS ${VL_FUZZER_RUNTIME})
  set(fuzz_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  # The runtime's own __sanitizer_cov_trace_pc only reports the tracing as
  # outdated and exits; a weakened copy lets coverage_counters.cpp take over.
  set(fuzzer_runtime ${CMAKE_CURRENT_BINARY_DIR}/libfuzzer_gcc.a)
  add_custom_command(OUTPUT ${fuzzer_runtime}
                     COMMAND objcopy --weaken-symbol=__sanitizer_cov_trace_pc ${VL_FUZZER_RUNTIME} ${fuzzer_runtime}
                     DEPENDS ${VL_FUZZER_RUNTIME})
  add_custom_target(vl_fuzzer_runtime DEPENDS ${fuzzer_runtime})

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
      get_target_property(srcs ${library} SOURCES)
      get_target_property(library_deps ${library} INTERFACE_LINK_LIBRARIES)
      list(APPEND traced ${srcs})
      list(APPEND deps ${library_deps})
    endforeach()
    list(REMOVE_ITEM deps ${A_TRACE})
    list(REMOVE_DUPLICATES deps)
    set(target ${name}_fuzz)
    add_executable(${target} ${fuzz_dir}/${target}.cpp ${fuzz_dir}/coverage_counters.cpp ${traced} ${A_EXTRA})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/libs ${CMAKE_SOURCE_DIR}/src ${fuzz_dir})
    target_compile_options(${target} PRIVATE -O1 -fsanitize-coverage=trace-pc,trace-cmp)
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
  vl_fuzz_test(json TRACE vl_json vl_records DICT json.dict)
  # The forgiving parse over the built-in alias graph.
  vl_fuzz_test(forgiving TRACE vl_forgiving vl_rolegraph DICT forgiving.dict)
  # The alias registry file, with the TOML reader's own code traced too.
  # toml++ 3.3 asks whether a non-ASCII character is white space through a
  # table that marks most of them unreachable; its shipped build answers no,
  # so this copy is left to do the same rather than stop every run there.
  vl_fuzz_test(registry TRACE vl_forgiving EXTRA ${fuzz_dir}/toml_impl.cpp DICT registry.dict)
  target_compile_options(registry_fuzz PRIVATE -fno-sanitize=unreachable)
  # The issue batch lines and the outside tool's configuration file.
  vl_fuzz_test(batch TRACE vl_json vl_records DICT json.dict)
endif()
