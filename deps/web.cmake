# The web libraries (Emscripten, static): zlib, libpng, FreeType, SDL 2, then Allegro on SDL with
# OpenGL ES 2 (WebGL) and its image, font, TTF, primitives, audio, codec and memfile add-ons.
# Emscripten's own ports of these cannot be used (its library cache is read-only here), so each
# is built from the checked archives like the Windows ones. Every configure check is a whole
# Emscripten link, so whatever the game does not use is switched off rather than probed for.

dep_add(zlib
    CACHE_ARGS -DZLIB_BUILD_EXAMPLES:BOOL=OFF)
dep_licence(zlib LICENSE)
dep_add(libpng DEPENDS zlib
    CACHE_ARGS -DPNG_SHARED:BOOL=OFF -DPNG_TESTS:BOOL=OFF -DPNG_TOOLS:BOOL=OFF)
dep_licence(libpng LICENSE)
dep_add(freetype DEPENDS zlib libpng
    CACHE_ARGS -DFT_DISABLE_BZIP2:BOOL=ON -DFT_DISABLE_BROTLI:BOOL=ON -DFT_DISABLE_HARFBUZZ:BOOL=ON
               -DFT_DISABLE_PNG:BOOL=ON -DFT_REQUIRE_ZLIB:BOOL=ON)
dep_licence(freetype LICENSE.TXT docs/FTL.TXT)

# SDL from its fixed source list (sdl2/CMakeLists.txt, copied into its tree), not its own CMake
# project, whose compiler probes cost most of an hour under Emscripten. SDL's own project also
# builds with -Werror=declaration-after-statement, on which 2.0.20's SDL_Delay stops with this
# Emscripten; without that flag the file compiles as it is, so no patch is needed.
dep_add(sdl2
    PATCH_COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/sdl2 <SOURCE_DIR>/emscripten-build
    SOURCE_SUBDIR emscripten-build)

# WANT_WAIT_EVENT_SLEEP: al_wait_for_event sleeps (emscripten_sleep under ASYNCIFY) instead of
# waiting on a condition that only another thread could signal. FREETYPE_ZLIB: the static
# FreeType needs zlib at link time, or Allegro's check of it fails and the TTF add-on is left out.
dep_add(allegro DEPENDS zlib libpng freetype sdl2
    CACHE_ARGS -DALLEGRO_SDL:BOOL=ON -DWANT_WAIT_EVENT_SLEEP:BOOL=ON -DSHARED:BOOL=OFF
               -DWANT_EXAMPLES:BOOL=OFF -DWANT_DEMO:BOOL=OFF -DWANT_DOCS:BOOL=OFF -DWANT_TESTS:BOOL=OFF
               -DFREETYPE_ZLIB:BOOL=ON -DWANT_NATIVE_IMAGE_LOADER:BOOL=OFF -DWANT_IMAGE_JPG:BOOL=OFF
               -DWANT_IMAGE_WEBP:BOOL=OFF -DWANT_IMAGE_FREEIMAGE:BOOL=OFF -DWANT_VIDEO:BOOL=OFF
               -DWANT_PHYSFS:BOOL=OFF -DWANT_NATIVE_DIALOG:BOOL=OFF -DWANT_COLOR:BOOL=OFF
               -DWANT_FLAC:BOOL=OFF -DWANT_VORBIS:BOOL=OFF -DWANT_OPUS:BOOL=OFF -DWANT_DUMB:BOOL=OFF
               -DWANT_OPENMPT:BOOL=OFF -DWANT_MP3:BOOL=OFF -DWANT_OPENAL:BOOL=OFF
               -DWANT_ALSA:BOOL=OFF -DWANT_OSS:BOOL=OFF -DWANT_PULSEAUDIO:BOOL=OFF)
dep_licence(allegro LICENSE.txt)
