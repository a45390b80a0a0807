# Draws through the program's sketch view.
target_link_libraries(bench_lesson_drag_tick PRIVATE trellion_app_lib)
