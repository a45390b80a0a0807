# The benchmark compares batch programs with muparser's bulk evaluation of the
# same expressions; muparser is linked here only, never into the product.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MUPARSER REQUIRED IMPORTED_TARGET muparser)
find_package(OpenMP REQUIRED)
target_sources(bench_expression_batch PRIVATE
               ${CMAKE_SOURCE_DIR}/tests/compute/expression_test_objects.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/token_rows.cpp)
target_include_directories(bench_expression_batch PRIVATE ${CMAKE_SOURCE_DIR}/tests/compute)
target_link_libraries(bench_expression_batch PRIVATE PkgConfig::MUPARSER OpenMP::OpenMP_CXX)
