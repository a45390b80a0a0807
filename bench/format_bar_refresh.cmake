# Drives the program's Text Palette bar.
target_link_libraries(bench_format_bar_refresh PRIVATE trellion_app_lib)
