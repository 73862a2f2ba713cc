# The Windows libraries (MinGW-w64, x86_64, static): zlib, libpng, FreeType, then Allegro with
# its image, font, TTF, primitives, audio, codec, memfile and native dialog add-ons. Each
# library's licence is installed under share/licenses/<name>/, for the packages to carry.

# zlib builds a DLL beside its static library; everything after it links the static one.
set(DEP_STATIC_ZLIB
    -DZLIB_LIBRARY:FILEPATH=${CMAKE_INSTALL_PREFIX}/lib/libzlibstatic.a
    -DZLIB_INCLUDE_DIR:PATH=${CMAKE_INSTALL_PREFIX}/include)

dep_add(zlib
    CACHE_ARGS -DZLIB_BUILD_EXAMPLES:BOOL=OFF)
dep_licence(zlib LICENSE)
dep_add(libpng DEPENDS zlib
    CACHE_ARGS -DPNG_SHARED:BOOL=OFF -DPNG_TESTS:BOOL=OFF -DPNG_TOOLS:BOOL=OFF ${DEP_STATIC_ZLIB})
dep_licence(libpng LICENSE)
dep_add(freetype DEPENDS zlib libpng
    CACHE_ARGS -DFT_DISABLE_BZIP2:BOOL=ON -DFT_DISABLE_BROTLI:BOOL=ON -DFT_DISABLE_HARFBUZZ:BOOL=ON
               -DFT_DISABLE_PNG:BOOL=ON -DFT_REQUIRE_ZLIB:BOOL=ON ${DEP_STATIC_ZLIB})
dep_licence(freetype LICENSE.TXT docs/FTL.TXT)
# FREETYPE_ZLIB: the static FreeType needs zlib at link time, or Allegro's check of it fails and
# the TTF add-on is left out. PNG through libpng, never the system's own image loader, so that
# the sheet is decoded alike on every platform.
dep_add(allegro DEPENDS zlib libpng freetype
    CACHE_ARGS -DSHARED:BOOL=OFF -DWANT_EXAMPLES:BOOL=OFF -DWANT_DEMO:BOOL=OFF -DWANT_DOCS:BOOL=OFF
               -DWANT_TESTS:BOOL=OFF -DWANT_NATIVE_IMAGE_LOADER:BOOL=OFF -DFREETYPE_ZLIB:BOOL=ON
               -DWANT_VIDEO:BOOL=OFF -DWANT_PHYSFS:BOOL=OFF ${DEP_STATIC_ZLIB})
dep_licence(allegro LICENSE.txt)
