# Opens documents through the running program.
target_link_libraries(bench_file_open_picture PRIVATE trellion_app_lib)
