# Unity batches (TRELLION_UNITY): each batch compiles several source files as
# one, so the compiler reads the headers they share (the standard library, Qt,
# GoogleTest, the engine's own) once a batch instead of once a file. On a cold
# build that is about half of the compile time. The batch files include the
# sources by their path inside the checkout, so that checkouts in other places
# share compiled batches through the compiler cache.
#
# A file whose file-private names (an unnamed namespace's, a `static`
# function's) meet those of another file in its batch is listed in
# TRELLION_UNITY_ALONE and compiles on its own.
option(TRELLION_UNITY "Compile in batches of source files" ON)
set(TRELLION_UNITY_BATCH_SIZE 8 CACHE STRING "Source files in one unity batch")
set(TRELLION_UNITY_TEST_BATCH_SIZE 16 CACHE STRING "Source files in one unity batch of a test program")
include(${CMAKE_CURRENT_LIST_DIR}/UnityAlone.cmake)

# trellion_unity(target [batch size [ACROSS_FOLDERS]]): the test programs take
# larger batches that may span folders, their files being small beside the
# headers they read (a test file added then reshapes later batches of its
# program, which only the tests pay for).
function(trellion_unity target)
    if(NOT TRELLION_UNITY)
        return()
    endif()
    set(batch_size ${TRELLION_UNITY_BATCH_SIZE})
    if(ARGC GREATER 1)
        set(batch_size ${ARGV1})
    endif()
    set(across_folders FALSE)
    if(ARGC GREATER 2 AND ARGV2 STREQUAL "ACROSS_FOLDERS")
        set(across_folders TRUE)
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(kept)
    set(batches)
    set(batch)
    set(index 0)
    set(batch_folder)
    # Writes the batch gathered so far (only when its text changed, so that
    # running cmake again rebuilds nothing).
    macro(trellion_unity_flush)
        if(batch)
            set(text "// Generated: a unity batch of ${target}.\n")
            foreach(member IN LISTS batch)
                string(APPEND text "#include \"${member}\"\n")
            endforeach()
            set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
            file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
            list(APPEND batches ${file})
            math(EXPR index "${index} + 1")
            set(batch)
        endif()
    endmacro()
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            list(APPEND kept ${source})
            continue()
        endif()
        if(NOT IS_ABSOLUTE ${source})
            set(source ${source_dir}/${source})
        endif()
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        file(RELATIVE_PATH built ${CMAKE_BINARY_DIR} ${source})
        get_source_file_property(options ${source} COMPILE_OPTIONS)
        get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
        # Generated files (Qt's resources), and files compiled with options of
        # their own, compile on their own.
        if(relative IN_LIST TRELLION_UNITY_ALONE OR relative MATCHES "^\\.\\./"
           OR NOT built MATCHES "^\\.\\./" OR options OR definitions)
            list(APPEND kept ${source})
            continue()
        endif()
        # A batch holds files of one folder only, so that a file added or
        # taken away changes what the batches of its own folder hold and no
        # other folder's (only the numbers of later batch files move on).
        get_filename_component(folder ${relative} DIRECTORY)
        if(across_folders)
            set(folder ${source_dir})
        endif()
        if(NOT folder STREQUAL batch_folder)
            trellion_unity_flush()
            set(batch_folder ${folder})
        endif()
        list(APPEND batch ${relative})
        list(LENGTH batch count)
        if(count EQUAL batch_size)
            trellion_unity_flush()
        endif()
    endforeach()
    trellion_unity_flush()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
endfunction()
