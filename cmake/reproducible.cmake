# The same bytes from any checkout: the paths the compilers write into what they make (debug
# information, __FILE__ in assertions) are mapped from the checkout and the build folder to
# relative ones, so that two clones in different folders build the same game. ccache hashes the
# map's name, not its paths, so a clone elsewhere still finds what another compiled.
# What else a release needs to be reproducible (times, archives, the Windows executable's time
# stamp) is done where each is made: docs/releasing.md.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")
cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${CMAKE_BINARY_DIR}" NORMALIZE binaryDirInSource)
if(NOT binaryDirInSource)
    add_compile_options("-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
endif()
