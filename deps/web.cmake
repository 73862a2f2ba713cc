# The web libraries (Emscripten, static): zlib, libpng, FreeType, SDL2, then Allegro on SDL with
# OpenGL ES 2.
dep_add(zlib
    CACHE_ARGS -DZLIB_BUILD_EXAMPLES:BOOL=OFF)
dep_add(libpng DEPENDS zlib
    CACHE_ARGS -DPNG_SHARED:BOOL=OFF -DPNG_TESTS:BOOL=OFF -DPNG_TOOLS:BOOL=OFF)
dep_add(freetype DEPENDS zlib libpng
    CACHE_ARGS -DFT_DISABLE_BZIP2:BOOL=ON -DFT_DISABLE_BROTLI:BOOL=ON -DFT_DISABLE_HARFBUZZ:BOOL=ON
               -DFT_DISABLE_PNG:BOOL=ON -DFT_REQUIRE_ZLIB:BOOL=ON)
# SDL 2.0.20 stops on a declaration after a statement in SDL_Delay with this Emscripten.
dep_add(sdl2
    PATCH_COMMAND patch -p1 -i ${CMAKE_CURRENT_SOURCE_DIR}/patches/sdl2-delay-declarations.patch)
dep_add(allegro DEPENDS zlib libpng freetype sdl2
    CACHE_ARGS -DALLEGRO_SDL:BOOL=ON -DWANT_WAIT_EVENT_SLEEP:BOOL=ON -DSHARED:BOOL=OFF
               -DWANT_EXAMPLES:BOOL=OFF -DWANT_DEMO:BOOL=OFF -DWANT_DOCS:BOOL=OFF -DWANT_TESTS:BOOL=OFF)
