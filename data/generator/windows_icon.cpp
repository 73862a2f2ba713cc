// The Windows icon file: the menu icons' pixels in the ICO layout, an entry per size. Small
// sizes are bottom-up BGRA bitmaps with their transparency mask; the largest keeps its PNG.
#include "icons.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gen {

namespace {

// Each size here becomes a bitmap entry, written in this order ahead of the PNG. bitmapEntry
// refuses a file whose real width or height differs from the number listed.
constexpr int bitmapSizes[] = {16, 24, 32, 48};
constexpr int pngSize = 256;
// These must match the fields written below, since the image offsets are worked out from them:
// three 16-bit fields make 6 bytes, and four single bytes, two 16-bit and two 32-bit fields make
// 16.
constexpr size_t directoryBytes = 6, entryBytes = 16, bitmapHeaderBytes = 40;

using Bytes = std::vector<uint8_t>;

// Low byte first, whatever the machine's own order; bits above the sixteenth are dropped.
void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}
void put32(Bytes& out, uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

std::string iconPath(const std::string& iconDir, int size)
{
    const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
    return (std::filesystem::path(iconDir) / "hicolor" / sizeName / "apps" / "magiczne-pary.png").string();
}

// One icon as a 32-bit bitmap: the header (twice the height: picture and mask), the rows from
// the bottom up in BGRA, then the 1-bit mask of clear pixels, each row padded to 4 bytes.
bool bitmapEntry(const std::string& path, int size, Bytes& out)
{
    // The pixels are only read by the processor, so the icon needs no display. The setting stays
    // in force on this thread after the return.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // By default the loader multiplies colours by their alpha; the flag keeps them as stored, so
    // half-clear edges don't darken.
    ALLEGRO_BITMAP* icon = al_load_bitmap_flags(path.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA);
    // Checked before anything is appended, so a failure leaves the output untouched, and the loops
    // below can count on size x size pixels.
    if (icon == nullptr || al_get_bitmap_width(icon) != size || al_get_bitmap_height(icon) != size) {
        if (icon != nullptr) al_destroy_bitmap(icon);
        return false;
    }
    // This format puts the bytes in memory as R, G, B, A on any machine, which the swap to BGRA
    // below relies on.
    ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(icon, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    put32(out, bitmapHeaderBytes);
    put32(out, static_cast<uint32_t>(size));
    put32(out, static_cast<uint32_t>(2 * size));
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    // Six fields of 4 bytes bring the 16 written so far to the header's 40.
    for (int field = 0; field < 6; ++field) put32(out, 0);  // uncompressed; sizes and palette unused
    // Rounded up to whole 32-bit words: 24 pixels give 55 / 32 = 1 word, 4 bytes; 48 give 79 / 32
    // = 2 words, 8 bytes.
    const size_t maskRowBytes = static_cast<size_t>((size + 31) / 32 * 4);
    // Gathered apart because the mask has to follow all the colour rows, though both are made in
    // the same pass.
    Bytes mask;
    for (int y = size - 1; y >= 0; --y) {
        // The pitch may be negative, so the row offset is computed in a signed type.
        const auto* row = static_cast<const uint8_t*>(lock->data) + static_cast<ptrdiff_t>(y) * lock->pitch;
        Bytes maskRow(maskRowBytes, 0);
        for (int x = 0; x < size; ++x) {
            const uint8_t* rgba = row + 4 * x;
            out.insert(out.end(), {rgba[2], rgba[1], rgba[0], rgba[3]});
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Partly clear
            // pixels keep a 0 bit and rely on their alpha.
            if (rgba[3] == 0) maskRow[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        mask.insert(mask.end(), maskRow.begin(), maskRow.end());
    }
    out.insert(out.end(), mask.begin(), mask.end());
    al_unlock_bitmap(icon);
    al_destroy_bitmap(icon);
    return true;
}

bool fileBytes(const std::string& path, Bytes& out)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened yields no bytes, so a missing file and an empty one both return
    // false.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

// Reads every image before opening the output, so a missing or wrongly sized icon leaves an
// earlier icon file as it was.
bool writeWindowsIcon(const std::string& iconDir)
{
    std::vector<std::pair<int, Bytes>> images;
    for (int size : bitmapSizes) {
        Bytes image;
        if (!bitmapEntry(iconPath(iconDir, size), size, image)) {
            std::fprintf(stderr, "make-game-data: cannot read %s\n", iconPath(iconDir, size).c_str());
            return false;
        }
        images.emplace_back(size, std::move(image));
    }
    Bytes png;
    if (!fileBytes(iconPath(iconDir, pngSize), png)) {
        std::fprintf(stderr, "make-game-data: cannot read %s\n", iconPath(iconDir, pngSize).c_str());
        return false;
    }
    images.emplace_back(pngSize, std::move(png));

    Bytes ico;
    put16(ico, 0);
    put16(ico, 1);  // an icon, not a cursor
    put16(ico, static_cast<unsigned>(images.size()));
    // Offsets count from the start of the file. With five images the first begins at 6 + 16 * 5 =
    // 86, and each later one where the one before ends.
    auto offset = static_cast<uint32_t>(directoryBytes + entryBytes * images.size());
    for (const auto& [size, image] : images) {
        const auto side = static_cast<uint8_t>(size >= 256 ? 0 : size);  // 0 stands for 256
        ico.insert(ico.end(), {side, side, 0, 0});  // no palette
        put16(ico, 1);
        put16(ico, 32);
        put32(ico, static_cast<uint32_t>(image.size()));
        put32(ico, offset);
        offset += static_cast<uint32_t>(image.size());
    }
    // Same order as the directory entries, or their offsets would point at the wrong images.
    for (const auto& entry : images) ico.insert(ico.end(), entry.second.begin(), entry.second.end());

    const std::string path = (std::filesystem::path(iconDir) / "magiczne-pary.ico").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    // A failed open leaves the stream in its failed state too, so it needs no test of its own.
    if (!out) {
        std::fprintf(stderr, "make-game-data: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace gen
