# The libraries the Windows and web builds compile themselves: for each, the archive name (a
# `git archive` of the upstream tag, gzip -n -9, one top folder named as the file), where it comes
# from upstream, and its SHA-256. The archives are taken from MAGICZNE_PARY_SOURCES when that is
# set, else made again from the upstream repository at the commit below; either way the SHA-256
# must match before anything is built from them.
#
#   name     archive                      repository                                  commit                                    excluded from the archive (commas)
set(DEP_SOURCES
    "zlib|zlib-1.3.1.tar.gz|https://github.com/madler/zlib|51b7f2abdade71cd9bb0e7a373ef2610ec6f9daf|14033938df4a964f03fb786ea4ea096b4b315fc1dcf941619299bec9768c4766|"
    "libpng|libpng-1.6.58.tar.gz|https://github.com/pnggroup/libpng|3061454d980de7d53608f594194cfac722721d2a|7b1984dfff831e5a35a9f2a1da6b4a839196d4242c9cfd60b4803842c5e2d6ab|"
    "freetype|freetype-2.14.3.tar.gz|https://github.com/freetype/freetype|0a0221a1347e2f1e07c395263540026e9a0aa7c7|c4d977ae2235c79c2f08f889f9666bc1d6edad14d89492de55f1d016cbb25a96|"
    "allegro|allegro5-5.2.11.3.tar.gz|https://github.com/liballeg/allegro5|9e58c5e03af16810e8cfecec719e69ce4a76b49b|e31afca56941c915372361322c3a64bb9d37ade619091374530e72a82880ee77|examples,demos,docs/html"
    "sdl2|SDL2-2.0.20.tar.gz|https://github.com/libsdl-org/SDL|b424665e0899769b200231ba943353a5fee1b6b6|27eb476546516fd84715ab0ca50a46dde2cf937cc5f3f89025b812c9642d06ee|src/video/khronos/vulkan/vulkan.hpp"
)

# Sets DEP_<name>_ARCHIVE, _REPOSITORY, _COMMIT, _SHA256 and _EXCLUDED for every library above.
foreach(entry IN LISTS DEP_SOURCES)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 DEP_${name}_ARCHIVE)
    list(GET fields 2 DEP_${name}_REPOSITORY)
    list(GET fields 3 DEP_${name}_COMMIT)
    list(GET fields 4 DEP_${name}_SHA256)
    list(GET fields 5 excluded)
    string(REPLACE "," ";" DEP_${name}_EXCLUDED "${excluded}")
endforeach()
