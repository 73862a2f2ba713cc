# The Windows libraries (MinGW-w64, x86_64, static): zlib, libpng, FreeType, then Allegro with
# its image, font, TTF, primitives, audio, codec and memfile add-ons.
dep_add(zlib
    CACHE_ARGS -DZLIB_BUILD_EXAMPLES:BOOL=OFF)
dep_add(libpng DEPENDS zlib
    CACHE_ARGS -DPNG_SHARED:BOOL=OFF -DPNG_TESTS:BOOL=OFF -DPNG_TOOLS:BOOL=OFF)
dep_add(freetype DEPENDS zlib libpng
    CACHE_ARGS -DFT_DISABLE_BZIP2:BOOL=ON -DFT_DISABLE_BROTLI:BOOL=ON -DFT_DISABLE_HARFBUZZ:BOOL=ON
               -DFT_DISABLE_PNG:BOOL=ON -DFT_REQUIRE_ZLIB:BOOL=ON)
dep_add(allegro DEPENDS zlib libpng freetype
    CACHE_ARGS -DSHARED:BOOL=OFF -DWANT_EXAMPLES:BOOL=OFF -DWANT_DEMO:BOOL=OFF -DWANT_DOCS:BOOL=OFF
               -DWANT_TESTS:BOOL=OFF -DWANT_NATIVE_IMAGE_LOADER:BOOL=OFF)
