# The fake Linear server (tests/fakes/fake_linear_server.h) is in vl_fakes for
# tests; the same server as a process of its own serves the benchmarks.
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
target_include_directories(vl_fakes PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vl_fakes PUBLIC nlohmann_json::nlohmann_json ZLIB::ZLIB Threads::Threads)

add_executable(fake_linear_server ${CMAKE_CURRENT_SOURCE_DIR}/fakes/fake_linear_server/main.cpp)
target_link_libraries(fake_linear_server PRIVATE vl_fakes)

# The fake 1Password tool, which tests/fakes/fake_op.h links in as "op".
add_executable(fake_op ${CMAKE_CURRENT_SOURCE_DIR}/fakes/fake_op/op.cpp)
if(VL_SANITIZE)
  # An outside tool's stand-in, unchecked like fake_lc.
  target_compile_options(fake_op PRIVATE -fno-sanitize=all)
  target_link_options(fake_op PRIVATE -fno-sanitize=all)
endif()
target_compile_definitions(vl_fakes PRIVATE VL_FAKE_OP_PATH="$<TARGET_FILE:fake_op>")
add_dependencies(vl_fakes fake_op)
