# The helpers tests share (temporary folders, sandboxes, files, fixtures),
# built once into a static library that every test executable links. The
# folder holds no *_test.cpp, so it is no test executable of its own.
file(GLOB vl_support_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
add_library(vl_test_support STATIC ${vl_support_srcs})
target_include_directories(vl_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vl_test_support PUBLIC vl_fileio vl_process vl_records)
target_compile_definitions(vl_test_support PRIVATE VL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

foreach(dir ${test_dirs})
  get_filename_component(name ${dir} NAME)
  if(TARGET ${name}_test)
    target_link_libraries(${name}_test PRIVATE vl_test_support)
  endif()
endforeach()

# The fakes keep their scripts and logs in temporary folders too.
target_link_libraries(vl_fakes PUBLIC vl_test_support)
