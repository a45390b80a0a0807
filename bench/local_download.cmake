# The body comes from the tests' server on 127.0.0.1, built in here so the
# benchmarks need no test build.
target_sources(bench_local_download PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_http_server.cpp)
