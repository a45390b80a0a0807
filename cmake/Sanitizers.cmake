find_package(Threads REQUIRED)

if(TRELLION_SANITIZE AND TRELLION_TSAN)
    message(FATAL_ERROR "TRELLION_SANITIZE and TRELLION_TSAN cannot be combined")
endif()

if(TRELLION_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TRELLION_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
