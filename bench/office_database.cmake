# The office database beside the data folder: listing, saving and change notices, on a private
# PostgreSQL cluster the program starts through tests/app/postgres/with_cluster.sh.
add_executable(office_database_bench ${CMAKE_CURRENT_LIST_DIR}/office_database_bench.cpp)
target_compile_definitions(office_database_bench
                           PRIVATE TESSALINE_WITH_CLUSTER="${PROJECT_SOURCE_DIR}/tests/app/postgres/with_cluster.sh")
target_link_libraries(office_database_bench PRIVATE tessaline_app benchmark::benchmark)
