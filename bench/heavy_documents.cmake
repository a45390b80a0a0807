# The heavy documents live in the shared data beside the clone; the
# environment variable TRELLION_HEAVY_DOCUMENTS names another folder.
target_compile_definitions(bench_heavy_documents PRIVATE
    TRELLION_HEAVY_DOCUMENTS_DIR="${PROJECT_SOURCE_DIR}/../shared/data/heavy")
