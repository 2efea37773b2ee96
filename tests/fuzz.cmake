# Fuzzing of the strict JSON readers, run for a bounded time as a test of
# the sanitizer build. The project needs g++, so the target is built with it
# and linked to clang's libFuzzer runtime; tests/fuzz/coverage_counters.cpp
# gives libFuzzer coverage feedback from g++'s block tracing.
set(VL_FUZZER_RUNTIME /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
    CACHE FILEPATH "libFuzzer runtime library")
set(VL_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz test runs")

if(VL_SANITIZE AND EXISTS ${VL_FUZZER_RUNTIME})
  set(fuzz_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  file(GLOB json_engine_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/libs/json/*.cpp)
  # The readers are compiled again here, with block tracing, rather than
  # linked from their libraries.
  add_executable(json_fuzz ${fuzz_dir}/json_fuzz.cpp ${fuzz_dir}/coverage_counters.cpp ${json_engine_srcs}
                           ${CMAKE_SOURCE_DIR}/src/records/strict_reader.cpp)
  target_include_directories(json_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/libs ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(json_fuzz PRIVATE -O1 -fsanitize-coverage=trace-pc,trace-cmp)
  # The runtime's own __sanitizer_cov_trace_pc only reports the tracing as
  # outdated and exits; a weakened copy lets coverage_counters.cpp take over.
  set(fuzzer_runtime ${CMAKE_CURRENT_BINARY_DIR}/libfuzzer_gcc.a)
  add_custom_command(OUTPUT ${fuzzer_runtime}
                     COMMAND objcopy --weaken-symbol=__sanitizer_cov_trace_pc ${VL_FUZZER_RUNTIME} ${fuzzer_runtime}
                     DEPENDS ${VL_FUZZER_RUNTIME})
  add_custom_target(json_fuzz_runtime DEPENDS ${fuzzer_runtime})
  add_dependencies(json_fuzz json_fuzz_runtime)
  target_link_libraries(json_fuzz PRIVATE ${fuzzer_runtime} nlohmann_json::nlohmann_json ICU::uc)

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/json_fuzz_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME json_fuzz
           COMMAND json_fuzz -max_total_time=${VL_FUZZ_SECONDS} -use_value_profile=1 -timeout=10
                   -rss_limit_mb=2048 -max_len=4096 -dict=${fuzz_dir}/json.dict
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/json_fuzz_ ${corpus} ${fuzz_dir}/json_seeds)
  set_tests_properties(json_fuzz PROPERTIES TIMEOUT 180 LABELS fuzz)
endif()
