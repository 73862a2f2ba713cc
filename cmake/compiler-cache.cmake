# Compiles through ccache when it is installed, with one cache outside the checkout shared by every
# build folder and every clone: paths under the checkout are hashed relative to it, so a fresh clone
# in another folder finds what an earlier one compiled. Off with -DMAGICZNE_PARY_COMPILER_CACHE=OFF.
option(MAGICZNE_PARY_COMPILER_CACHE "Compile through ccache when it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
if(MAGICZNE_PARY_COMPILER_CACHE AND CCACHE_PROGRAM)
    if(DEFINED ENV{XDG_CACHE_HOME})
        set(compilerCacheDir "$ENV{XDG_CACHE_HOME}/magiczne-pary/ccache")
    else()
        set(compilerCacheDir "$ENV{HOME}/.cache/magiczne-pary/ccache")
    endif()
    # A launcher of the build's own, so that the settings hold however the build is started.
    set(compilerLauncher ${CMAKE_BINARY_DIR}/compiler-launcher.sh)
    file(CONFIGURE OUTPUT ${compilerLauncher} @ONLY CONTENT [[#!/bin/sh
# Written by CMake: every compilation of this build goes through ccache.
CCACHE_DIR='@compilerCacheDir@' CCACHE_BASEDIR='@CMAKE_SOURCE_DIR@' CCACHE_NOHASHDIR=1 \
CCACHE_MAXSIZE=2G exec '@CCACHE_PROGRAM@' "$@"
]])
    file(CHMOD ${compilerLauncher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_C_COMPILER_LAUNCHER ${compilerLauncher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${compilerLauncher})
endif()
