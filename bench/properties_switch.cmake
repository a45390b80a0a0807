# The Properties sheet and its pages.
target_link_libraries(bench_properties_switch PRIVATE trellion_dialogs)
