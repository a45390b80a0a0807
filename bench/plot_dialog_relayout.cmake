# Relays out the program's Plot Points dialog.
target_link_libraries(bench_plot_dialog_relayout PRIVATE trellion_dialogs)
