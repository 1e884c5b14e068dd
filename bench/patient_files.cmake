# Listing 10,000 patient files as the home page does.
find_package(benchmark REQUIRED)
add_executable(patient_files_bench ${CMAKE_CURRENT_LIST_DIR}/patient_files_bench.cpp)
target_link_libraries(patient_files_bench PRIVATE tessaline_app benchmark::benchmark)
