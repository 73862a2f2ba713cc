// Fuzz target: bytes as the game's font, through start-up's path (the table check, then the
// loader at the three sizes), then measured and drawn with Polish letters as the screens do.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/data_files.h"
#include "fuzz_library.h"

namespace {

constexpr int fontSizes[] = {24, 20, 16};  // as start-up loads them
constexpr const char* polishTexts[] = {"Dźwięki", "Odgaduję", "Liczba kart w talii", "ŻÓŁĆ źćńąęśó"};
constexpr int textBitmapWidth = 400;
constexpr int textBitmapHeight = 40;

void drawTexts(ALLEGRO_FONT* font, int size, ALLEGRO_BITMAP* target)
{
    const int limit = letterReach * size;
    al_set_target_bitmap(target);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    for (const char* text : polishTexts) {
        al_draw_text(font, al_map_rgb(255, 255, 255), 0, 0, 0, text);
        al_draw_text(font, al_map_rgb(255, 255, 255), textBitmapWidth / 2, 0, ALLEGRO_ALIGN_CENTRE, text);
        const int width = al_get_text_width(font, text);
        if (width < 0 || width > limit * static_cast<int>(std::strlen(text))) unusable("a text width out of reach");
    }
    const int lineHeight = al_get_font_line_height(font);
    if (lineHeight <= 0 || lineHeight > limit) unusable("a line height out of reach");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startLibrary(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DataBytes bytes(data, data + size);  // outlives every font made from it
    ALLEGRO_BITMAP* target = al_create_bitmap(textBitmapWidth, textBitmapHeight);
    for (int fontSize : fontSizes) {
        ALLEGRO_FONT* font = loadFontBytes(bytes, fontSize);
        if (font == nullptr) break;  // start-up stops at the first size that fails
        drawTexts(font, fontSize, target);
        al_destroy_font(font);
    }
    al_destroy_bitmap(target);
    return 0;
}
