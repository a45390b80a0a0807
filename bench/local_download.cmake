# The body comes from the tests' server on 127.0.0.1.
target_link_libraries(bench_local_download PRIVATE trellion_test_support)
