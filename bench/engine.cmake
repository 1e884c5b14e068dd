# Generating a large template's document, next to zlib alone on the same package.
if(TARGET engine_test_fixtures)
  add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
  target_link_libraries(engine_bench PRIVATE tessaline_engine engine_test_fixtures benchmark::benchmark)
endif()
