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

# A sanitizer build is compiled for the tests, not for speed: -O1 is the
# level the sanitizers are made for and compiles about a third faster than
# -O2, and the debug information is needed only for the file and line of each
# frame of a report: line tables (-g1) cost a fraction of full debug
# information to compile, assemble and link.
if(TRELLION_SANITIZE OR TRELLION_TSAN)
    foreach(config RELWITHDEBINFO DEBUG)
        string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
    endforeach()
    string(REGEX REPLACE "(^| )-O2( |$)" "\\1-O1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
