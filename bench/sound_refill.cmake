# The functions are made from token rows by the tests' helper.
target_sources(bench_sound_refill PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/token_rows.cpp)
