# The Windows game, cross-built with MinGW-w64 against the static libraries of the dependency
# build; scripts/package-windows.sh runs it:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake
#         -DMAGICZNE_PARY_DEPS=<the prefix scripts/build-deps.sh windows prints>
#         -DMAGICZNE_PARY_HOST_GENERATOR=<make-game-data of a native build>
# The data is painted by the native generator, so it is the Linux build's, byte for byte.
#
# Sets GAME_LIBRARIES, what the game library links (the headers of the libraries, which FreeType
# and libpng come from), and two ways to link Allegro itself: allegro_static, its archives, for
# the game; and allegro_prelinked, the same archives linked into one object (made by the target
# allegro_prelinked_object) for the tests, so that the
# harness's --wrap options catch the game's calls to the library but not the library's own calls
# among its parts (a wrapped al_rest inside al_rest's callers would break the library).

set(MAGICZNE_PARY_DEPS "" CACHE PATH "The Windows libraries' prefix (scripts/build-deps.sh windows)")
set(MAGICZNE_PARY_HOST_GENERATOR "" CACHE FILEPATH "make-game-data built for the build machine")
foreach(required MAGICZNE_PARY_DEPS MAGICZNE_PARY_HOST_GENERATOR)
    if(NOT EXISTS "${${required}}")
        message(FATAL_ERROR "${required} must name the ${required} (now \"${${required}}\"): see cmake/windows.cmake")
    endif()
endforeach()

# Laid out as the package unpacks: the game in the top folder, its data in data/ beside it.
set(GAME_INSTALL_BINDIR . CACHE STRING "Where the game's executable is installed, under the prefix")
set(GAME_INSTALL_DATADIR data CACHE STRING "Where the game's data files are installed, under the prefix")

list(PREPEND CMAKE_FIND_ROOT_PATH ${MAGICZNE_PARY_DEPS})
find_package(Allegro 5.2.11 EXACT CONFIG REQUIRED PATHS ${MAGICZNE_PARY_DEPS} NO_DEFAULT_PATH)
set(depsLib ${MAGICZNE_PARY_DEPS}/lib)
set(thirdPartyArchives ${depsLib}/libfreetype.a ${depsLib}/libpng16.a ${depsLib}/libzlibstatic.a)

# The parts of Allegro the game uses, each before the parts it builds on.
set(allegroParts allegro_acodec allegro_audio allegro_ttf allegro_font allegro_image allegro_primitives
                 allegro_memfile allegro_dialog allegro)
set(allegroArchives)
set(systemLibraries)
foreach(part IN LISTS allegroParts)
    if(NOT TARGET Allegro::${part})
        message(FATAL_ERROR "${MAGICZNE_PARY_DEPS} has no ${part}: build it again with scripts/build-deps.sh windows")
    endif()
    list(APPEND allegroArchives ${depsLib}/lib${part}-static.a)
    get_target_property(links Allegro::${part} INTERFACE_LINK_LIBRARIES)
    list(FILTER links EXCLUDE REGEX "^Allegro::|^${MAGICZNE_PARY_DEPS}")
    list(APPEND systemLibraries ${links})
endforeach()
list(REMOVE_DUPLICATES systemLibraries)

# Static Allegro (ALLEGRO_STATICLINK) with FreeType and libpng, which the game calls itself too
# (their archives, and zlib's after them, come with Allegro's: thirdPartyArchives).
add_library(game_libraries INTERFACE)
target_include_directories(game_libraries INTERFACE ${MAGICZNE_PARY_DEPS}/include
                           ${MAGICZNE_PARY_DEPS}/include/freetype2)
target_compile_definitions(game_libraries INTERFACE ALLEGRO_STATICLINK)
set(GAME_LIBRARIES game_libraries)

add_library(allegro_static INTERFACE)
target_link_libraries(allegro_static INTERFACE ${allegroArchives} ${thirdPartyArchives} ${systemLibraries})

set(allegroObject ${CMAKE_BINARY_DIR}/allegro-prelinked.o)
add_custom_command(OUTPUT ${allegroObject}
    COMMAND ${CMAKE_LINKER} -r -o ${allegroObject} --whole-archive ${allegroArchives} --no-whole-archive
    DEPENDS ${allegroArchives}
    COMMENT "Linking Allegro's archives into one object for the tests"
    VERBATIM)
add_custom_target(allegro_prelinked_object DEPENDS ${allegroObject})
add_library(allegro_prelinked INTERFACE)
target_link_libraries(allegro_prelinked INTERFACE ${allegroObject} ${thirdPartyArchives} ${systemLibraries})

# No DLL beside the game: the C and C++ runtimes and the thread library are linked in. No link time
# in the executable's header either, so that the same sources make the same bytes.
add_link_options(-static -Wl,--no-insert-timestamp)

# The icon (painted by the generator), the version and the manifest, in the executable's resources.
enable_language(RC)
set(GAME_WINDOWS_ICON ${CMAKE_BINARY_DIR}/icons/magiczne-pary.ico)
set(GAME_WINDOWS_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/magiczne-pary.manifest)
string(REPLACE "." "," GAME_VERSION_COMMAS "${PROJECT_VERSION}.0")
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/magiczne-pary.rc.in ${CMAKE_BINARY_DIR}/magiczne-pary.rc @ONLY)

# Packaging installs what scripts/package-windows.sh built, without building the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

# The tests run under Wine, in the prefix and on the X server scripts/test-windows.sh makes.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/run-under-wine.sh)
