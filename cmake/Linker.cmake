# mold links the engine's programs several times faster than the default
# linker, on all cores; scripts/install-deps installs it. Without it the
# default linker is used.
find_program(TRELLION_MOLD ld.mold)
if(TRELLION_MOLD)
    add_link_options(-fuse-ld=mold)
endif()
