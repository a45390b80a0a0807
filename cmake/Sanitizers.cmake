find_package(Threads REQUIRED)

if(TRELLION_SANITIZE AND TRELLION_TSAN)
    message(FATAL_ERROR "TRELLION_SANITIZE and TRELLION_TSAN cannot be combined")
endif()

# The sanitizer and fuzz builds are test builds: assertions stay on in them.
if(TRELLION_SANITIZE OR TRELLION_TSAN OR TRELLION_FUZZ)
    foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
        string(REPLACE "-DNDEBUG" "" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
    endforeach()
endif()

# Plain `undefined` leaves out float-to-integer casts out of range; they are asked for too.
if(TRELLION_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(TRELLION_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# A test build links some ninety programs, each carrying the whole engine's
# debug information: compressed, a build tree takes a good deal less disk.
if(TRELLION_SANITIZE OR TRELLION_TSAN)
    add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
