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

  # vl_fuzz_test(<name> TRACE <dirs or files> [EXTRA <files>] LINK <libs> [DICT <file>])
  # builds tests/fuzz/<name>_fuzz.cpp into <name>_fuzz and registers the
  # test <name>_fuzz, seeded from tests/fuzz/<name>_seeds. The code under
  # TRACE (every .cpp of a folder, or single files, relative to the source
  # root) and the EXTRA files are compiled again with block tracing; LINK
  # supplies the rest. An object file's symbols win over the same ones in a
  # linked archive, so the traced copies are the ones that run.
  function(vl_fuzz_test name)
    cmake_parse_arguments(A "" "DICT" "TRACE;EXTRA;LINK" ${ARGN})
    set(traced)
    foreach(item ${A_TRACE})
      if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${item})
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${item}/*.cpp)
        list(APPEND traced ${srcs})
      else()
        list(APPEND traced ${CMAKE_SOURCE_DIR}/${item})
      endif()
    endforeach()
    set(target ${name}_fuzz)
    add_executable(${target} ${fuzz_dir}/${target}.cpp ${fuzz_dir}/coverage_counters.cpp ${traced} ${A_EXTRA})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/libs ${CMAKE_SOURCE_DIR}/src ${fuzz_dir})
    target_compile_options(${target} PRIVATE -O1 -fsanitize-coverage=trace-pc,trace-cmp)
    add_dependencies(${target} vl_fuzzer_runtime)
    target_link_libraries(${target} PRIVATE ${fuzzer_runtime} ${A_LINK})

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
  vl_fuzz_test(json TRACE libs/json src/records/strict_reader.cpp
               LINK nlohmann_json::nlohmann_json ICU::uc DICT json.dict)
  # The forgiving parse over the built-in alias graph.
  vl_fuzz_test(forgiving TRACE src/forgiving/parser.cpp src/forgiving/alias_graph.cpp libs/rolegraph
               LINK vl_forgiving DICT forgiving.dict)
  # The alias registry file, with the TOML reader's own code traced too.
  vl_fuzz_test(registry TRACE src/forgiving/aliases_toml.cpp EXTRA ${fuzz_dir}/toml_impl.cpp
               LINK vl_forgiving DICT registry.dict)
  # The issue batch lines and the outside tool's configuration file.
  vl_fuzz_test(batch TRACE libs/json src/records LINK nlohmann_json::nlohmann_json ICU::uc DICT json.dict)
endif()
