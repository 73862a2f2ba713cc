# The web game, cross-built with Emscripten against the static libraries of the dependency
# build; scripts/build-web.sh runs it:
#   emcmake cmake -S . -B build-web -DMAGICZNE_PARY_DEPS=<the prefix scripts/build-deps.sh web prints>
#                 -DMAGICZNE_PARY_HOST_GENERATOR=<make-game-data of a native build>
# The data is painted by the native generator, so it is the Linux build's, byte for byte, and it
# is packed into magiczne-pary.data at the root of the game's file system, where the game, whose
# working directory is the root, finds it first.
#
# Sets GAME_LIBRARIES (the headers of the libraries, which FreeType and libpng come from) and
# allegro_static, the archives the game links (Allegro's, then FreeType, libpng, zlib and SDL).

set(MAGICZNE_PARY_DEPS "" CACHE PATH "The web libraries' prefix (scripts/build-deps.sh web)")
set(MAGICZNE_PARY_HOST_GENERATOR "" CACHE FILEPATH "make-game-data built for the build machine")
foreach(required MAGICZNE_PARY_DEPS MAGICZNE_PARY_HOST_GENERATOR)
    if(NOT EXISTS "${${required}}")
        message(FATAL_ERROR "${required} must name the ${required} (now \"${${required}}\"): see cmake/web.cmake")
    endif()
endforeach()

set(depsLib ${MAGICZNE_PARY_DEPS}/lib)
# The parts of Allegro the game uses, each before the parts it builds on, then what they build on.
set(allegroParts allegro_acodec allegro_audio allegro_ttf allegro_font allegro_image allegro_primitives
                 allegro_memfile allegro)
set(allegroArchives)
foreach(part IN LISTS allegroParts)
    set(archive ${depsLib}/lib${part}-static.a)
    if(NOT EXISTS ${archive})
        message(FATAL_ERROR "${MAGICZNE_PARY_DEPS} has no ${part}: build it again with scripts/build-deps.sh web")
    endif()
    list(APPEND allegroArchives ${archive})
endforeach()
set(thirdPartyArchives ${depsLib}/libfreetype.a ${depsLib}/libpng16.a ${depsLib}/libz.a ${depsLib}/libSDL2.a)

add_library(game_libraries INTERFACE)
target_include_directories(game_libraries INTERFACE ${MAGICZNE_PARY_DEPS}/include
                           ${MAGICZNE_PARY_DEPS}/include/freetype2)
target_compile_definitions(game_libraries INTERFACE ALLEGRO_STATICLINK)
set(GAME_LIBRARIES game_libraries)

add_library(allegro_static INTERFACE)
target_link_libraries(allegro_static INTERFACE ${allegroArchives} ${thirdPartyArchives})

# The page's side of the game (web/): the answers to the GL queries, and the waits on the page.
set(GAME_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(GAME_WEB_JS_LIBRARY ${GAME_WEB_DIR}/game_library.js)

# Linker settings with a "$" in them go through a response file, which CMake passes untouched.
# SDL built by hand (not Emscripten's port) needs these two library functions named, or
# al_install_audio throws in the page.
set(GAME_WEB_RESPONSE_FILE ${CMAKE_BINARY_DIR}/web-link.rsp)
file(WRITE ${GAME_WEB_RESPONSE_FILE} "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")

set(GAME_WEB_LINK_OPTIONS
    # Optimised for size: the page downloads and compiles all of it before the first picture.
    -Os
    # Every loop of the game blocks (rests, waits); ASYNCIFY lets each of those yield to the page.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    # The game reaches each of its waits by direct calls, so calls through pointers need not be
    # able to unwind: a sixth less code to download and compile. The one wait the libraries reach
    # through pointers, SDL's turn for the page after every flip (al_flip_display -> the display
    # driver's flip -> SDL_GL_SwapWindow -> Emscripten_GLES_SwapWindow -> emscripten_sleep), the
    # game switches off (src/platform/web.cpp); any other would stop the game with an error.
    -sASYNCIFY_IGNORE_INDIRECT
    "-sASYNCIFY_IMPORTS=[game_wait_for_page,game_yield_to_page,game_offer_another_game,game_fetch_file]"
    # FreeType, libpng and zlib never wait (their callbacks only read memory and files), so
    # none of their functions needs to unwind for a wait: left uninstrumented, they stay small.
    "-sASYNCIFY_REMOVE=[FT_*,ft_*,tt_*,TT_*,sfnt_*,cff_*,cf2_*,af_*,t1_*,T1_*,t42_*,T42_*,ps_*,psh_*,pfr_*,cid_*,bdf_*,pcf_*,sdf_*,gray_*,Round_*,png_*,inflate*,deflate*,crc32*,adler32*]"
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFILESYSTEM=1
    # WebGL 1 as OpenGL ES 2; FULL_ES2 for the library's vertex arrays kept in memory, not buffers.
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFULL_ES2
    -sEXPORTED_RUNTIME_METHODS=[]
    --js-library ${GAME_WEB_JS_LIBRARY}
    "@${GAME_WEB_RESPONSE_FILE}")

# Web builds never install; the site is what scripts/build-web.sh copies from the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
