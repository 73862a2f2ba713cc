// Fuzz target: bytes as the sprite sheet, through start-up's path (its size judged from the
// header, decoded in memory by libpng, cloned to the display), then every piece of the atlas
// drawn from it as the game does.
#include <allegro5/allegro.h>

#include <cstddef>
#include <cstdint>

#include "app/data_files.h"
#include "fuzz_library.h"
#include "gfx/atlas.h"
#include "png_checksums.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startLibrary(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DataBytes bytes(data, data + size);
    // Mutations rarely keep a chunk's checksum right, and the decoder refuses any that is wrong:
    // without this every mutated chunk would stop at its checksum instead of reaching the decoder.
    repairPngChecksums(bytes);
    const LoadedSheet sheet = loadSheetBytes(bytes);
    if (sheet.bitmap == nullptr) return 0;
    if (al_get_bitmap_width(sheet.bitmap) < atlas::sheetMinWidth ||
        al_get_bitmap_height(sheet.bitmap) < atlas::sheetMinHeight) {
        unusable("the sheet is smaller than the atlas");
    }
    if ((al_get_bitmap_flags(sheet.bitmap) & ALLEGRO_MEMORY_BITMAP) != 0) unusable("the sheet is no display bitmap");
    al_set_target_backbuffer(al_get_current_display());
    for (const atlas::NamedPiece& named : atlas::namedPieces) {
        const SheetPiece p = named.piece;
        al_draw_bitmap_region(sheet.bitmap, static_cast<float>(p.x), static_cast<float>(p.y),
                              static_cast<float>(p.w), static_cast<float>(p.h), 0, 0, 0);
    }
    al_destroy_bitmap(sheet.bitmap);
    return 0;
}
