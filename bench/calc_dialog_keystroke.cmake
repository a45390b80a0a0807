# Types into the program's calculator dialog.
target_link_libraries(bench_calc_dialog_keystroke PRIVATE trellion_dialogs)
