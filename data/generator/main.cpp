// make-game-data: paints the sprite sheet and synthesises the sound effects of Magiczne
// Pary, and paints its menu icons and the Windows icon. Usage: make-game-data FONT.ttf OUTPUT-DIR
// ICON-DIR. Needs no display.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "core/data_names.h"
#include "gfx/atlas.h"
#include "icons.h"
#include "pieces.h"
#include "sound.h"

namespace {

constexpr int usageExitCode = 2;  // wrong arguments; failures while working exit with 1

unsigned char toByte(float v)
{
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * gen::byteScale));
}

// One row of the image into 8-bit straight RGBA. PNG holds straight alpha; a clear pixel
// keeps no colour, so the output is canonical.
void storeRow(const gen::Image& img, int y, unsigned char* row)
{
    for (int x = 0; x < img.width; ++x) {
        const float* p = img.at(x, y);
        unsigned char* out = row + gen::channelCount * x;
        const unsigned char a = toByte(p[gen::alphaChannel]);
        for (int c = 0; c < gen::alphaChannel; ++c) {  // the colour channels, which come first
            out[c] = a == 0 ? 0 : toByte(p[c] / p[gen::alphaChannel]);
        }
        out[gen::alphaChannel] = a;
    }
}

bool savePng(const gen::Image& img, const std::string& path)
{
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    ALLEGRO_BITMAP* bmp = al_create_bitmap(img.width, img.height);
    if (!bmp) {
        return false;
    }
    ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    for (int y = 0; y < img.height; ++y) {
        storeRow(img, y, static_cast<unsigned char*>(lock->data) + static_cast<ptrdiff_t>(y) * lock->pitch);
    }
    al_unlock_bitmap(bmp);
    const bool ok = al_save_bitmap(path.c_str(), bmp);
    al_destroy_bitmap(bmp);
    return ok;
}

bool startAllegro()
{
    return al_init() && al_init_image_addon() && al_init_font_addon() && al_init_ttf_addon() &&
           al_init_primitives_addon();
}

// The sheet at every art scale, each painted from the shapes and the font afresh.
bool writeSheets(const std::string& fontPath, const std::string& dir)
{
    static_assert(std::size(dataFile::sheetAtScale) == atlas::largestArtScale, "one sheet for every art scale");
    gen::Fonts fonts(fontPath);
    for (int k = 1; k <= atlas::largestArtScale; ++k) {
        const gen::PaintingScale scale(k);
        const char* name = dataFile::sheetAtScale[k - 1];
        if (!savePng(gen::paintSheet(fonts), dir + name)) {
            std::fprintf(stderr, "make-game-data: cannot write %s%s\n", dir.c_str(), name);
            return false;
        }
    }
    return true;
}

bool writeSounds(const std::string& dir)
{
    const struct {
        const char* name;
        std::vector<float> samples;
    } sounds[] = {{dataFile::placeSound, gen::cardSnap()},
                   {dataFile::sweepSound, gen::cardSwish()},
                   {dataFile::revealSound, gen::chime()}};
    for (const auto& s : sounds) {
        if (!gen::writeWav(dir + s.name, s.samples)) {
            std::fprintf(stderr, "make-game-data: cannot write %s%s\n", dir.c_str(), s.name);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FONT.ttf OUTPUT-DIR ICON-DIR\n", argv[0]);
        return usageExitCode;
    }
    const std::string font = argv[1], dir = std::string(argv[2]) + "/";
    if (!startAllegro()) {
        std::fprintf(stderr, "make-game-data: cannot start Allegro\n");
        return EXIT_FAILURE;
    }
    try {
        if (!writeSheets(font, dir) || !gen::writeIcons(dir + dataFile::sheet, argv[3]) ||
            !gen::writeWindowsIcon(argv[3]) || !writeSounds(dir)) {
            return EXIT_FAILURE;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-game-data: %s\n", e.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
