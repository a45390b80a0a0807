# The fuzz build instruments every target for libFuzzer, with AddressSanitizer
# and UndefinedBehaviorSanitizer; it needs clang. Every sanitizer report halts
# the run, so libFuzzer saves the input that caused it.
option(TRELLION_FUZZ "Build the libFuzzer targets under fuzz/ (clang only)" OFF)

if(TRELLION_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TRELLION_FUZZ needs clang (scripts/fuzz sets it up)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
