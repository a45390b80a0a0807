# Our own code builds with warnings on and clean.
option(TRELLION_WERROR "Treat warnings in our own code as errors" OFF)

function(trellion_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                           -Wno-missing-field-initializers $<$<BOOL:${TRELLION_WERROR}>:-Werror>)
endfunction()
