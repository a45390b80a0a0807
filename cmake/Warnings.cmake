# Our own code builds with warnings on and clean.
function(trellion_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                           -Wno-missing-field-initializers)
endfunction()
