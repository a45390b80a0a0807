# The functions are defined through the tests' stand-in objects.
target_sources(bench_derivative PRIVATE ${CMAKE_SOURCE_DIR}/tests/compute/expression_test_objects.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/token_rows.cpp)
target_include_directories(bench_derivative PRIVATE ${CMAKE_SOURCE_DIR}/tests/compute)
