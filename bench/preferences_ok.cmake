# The sheet's transfer lives with the dialogs.
target_link_libraries(bench_preferences_ok PRIVATE trellion_dialogs)
