# Fills the program's Script View bar.
target_link_libraries(bench_script_view_fill PRIVATE trellion_app_lib)
