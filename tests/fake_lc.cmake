# The fake outside tool lc (tests/fakes/fake_lc/), which the helper in
# tests/fakes/fake_lc.h links first on PATH as "lc".
add_executable(fake_lc ${CMAKE_CURRENT_SOURCE_DIR}/fakes/fake_lc/lc.cpp)
target_include_directories(fake_lc PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fakes)
target_link_libraries(fake_lc PRIVATE nlohmann_json::nlohmann_json)
target_link_libraries(vl_fakes PUBLIC nlohmann_json::nlohmann_json)
target_compile_definitions(vl_fakes PRIVATE VL_FAKE_LC_PATH="$<TARGET_FILE:fake_lc>")
add_dependencies(vl_fakes fake_lc)
# Like the outside tool it stands in for, it runs as a process of its own,
# which the sanitizers are not here to check: built and linked without them,
# it starts as a plain program does, many times in a test.
if(VL_SANITIZE)
  target_compile_options(fake_lc PRIVATE -fno-sanitize=all)
  target_link_options(fake_lc PRIVATE -fno-sanitize=all)
endif()
