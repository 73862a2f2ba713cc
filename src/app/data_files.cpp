// The data files' structural checks and the loading of the font and the samples from memory,
// through the library's memfile add-on, with the file type named (the sheet: data_sheet.cpp).
#include "app/data_files.h"

#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* sampleType = ".wav";

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t bigEndian16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t littleEndian32(const unsigned char* p)
{
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

bool rangeInside(uint64_t offset, uint64_t length, size_t size)
{
    return offset <= size && length <= size - offset;
}

// Letters -------------------------------------------------------------------------------------
// The font add-on caches every glyph it draws on a texture page of fixed size, and fails an
// assertion (aborting the game) on a glyph larger than the page. So every letter the game can
// draw is rendered once here, with FreeType as the add-on renders it, and a font is refused
// unless each is there, inked, and within a few times the pixel size of the pen, as are the
// line metrics.

constexpr FT_ULong space = 0x20;
constexpr FT_ULong lastPrintable = 0x7e;
constexpr FT_ULong polishLetters[] = {0x0104, 0x0105, 0x0106, 0x0107, 0x0118, 0x0119, 0x0141, 0x0142, 0x0143,
                                      0x0144, 0x00d3, 0x00f3, 0x015a, 0x015b, 0x0179, 0x017a, 0x017b, 0x017c};

bool withinReach(long pixels, long limit) { return pixels >= -limit && pixels <= limit; }

bool letterFits(FT_Face face, FT_ULong letter, long limit)
{
    const FT_UInt index = FT_Get_Char_Index(face, letter);
    // The add-on's own load flags, so that the sizes measured are the sizes it caches.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return false;
    const FT_GlyphSlot glyph = face->glyph;
    const long width = glyph->bitmap.width;
    const long rows = glyph->bitmap.rows;
    const long advance = glyph->advance.x >> 6;
    const bool inked = letter == space || (width > 0 && rows > 0);
    return inked && width <= limit && rows <= limit && advance >= 0 && advance <= limit &&
           withinReach(glyph->bitmap_left, limit) && withinReach(glyph->bitmap_top, limit);
}

bool lettersFit(FT_Face face, int size)
{
    const long limit = long{letterReach} * size;
    const FT_Size_Metrics& metrics = face->size->metrics;
    const long ascent = metrics.ascender >> 6;
    const long lineHeight = metrics.height >> 6;
    bool fit = ascent >= 0 && ascent <= limit && lineHeight > 0 && lineHeight <= limit;
    for (FT_ULong letter = space; fit && letter <= lastPrintable; ++letter) fit = letterFits(face, letter, limit);
    for (const FT_ULong letter : polishLetters) fit = fit && letterFits(face, letter, limit);
    return fit;
}

bool lettersUsable(const DataBytes& bytes, int size)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool usable = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
    if (usable) {
        usable = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0 && lettersFit(face, size);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return usable;
}

// A read-only file over the bytes; null for no bytes, which the memfile cannot hold.
ALLEGRO_FILE* openBytes(const DataBytes& bytes)
{
    if (bytes.empty()) return nullptr;
    return al_open_memfile(const_cast<unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()), "r");
}

}  // namespace

DataBytes readDataFile(const char* path)
{
    DataBytes bytes;
    ALLEGRO_FILE* file = al_fopen(path, "rb");
    if (file == nullptr) return bytes;
    const int64_t size = al_fsize(file);
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        if (al_fread(file, bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
    }
    al_fclose(file);
    return bytes;
}

bool trueTypeBytesComplete(const DataBytes& bytes)
{
    constexpr size_t offsetTableSize = 12;
    constexpr size_t tableRecordSize = 16;
    if (bytes.size() < offsetTableSize) return false;
    const uint16_t tableCount = bigEndian16(bytes.data() + 4);
    if (tableCount == 0 || !rangeInside(offsetTableSize, uint64_t{tableCount} * tableRecordSize, bytes.size())) {
        return false;
    }
    for (size_t i = 0; i < tableCount; ++i) {
        const unsigned char* record = bytes.data() + offsetTableSize + i * tableRecordSize;
        if (!rangeInside(bigEndian32(record + 8), bigEndian32(record + 12), bytes.size())) return false;
    }
    return true;
}

bool waveBytesComplete(const DataBytes& bytes)
{
    constexpr size_t riffHeaderSize = 12;
    constexpr size_t chunkHeaderSize = 8;
    const unsigned char* data = bytes.data();
    if (bytes.size() < riffHeaderSize || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0 || !rangeInside(8, littleEndian32(data + 4), bytes.size())) {
        return false;
    }
    bool hasFormat = false;
    bool hasData = false;
    uint64_t at = riffHeaderSize;
    while (at + chunkHeaderSize <= bytes.size()) {
        const uint32_t length = littleEndian32(data + at + 4);
        const bool isData = std::memcmp(data + at, "data", 4) == 0;
        if (!rangeInside(at + chunkHeaderSize, length, bytes.size())) return false;
        // The library's reader stops at the data once it has the format, and skips every chunk
        // before without its pad byte: after an odd-length one it reads from the wrong place,
        // and may never stop.
        if (!hasData && (isData ? !hasFormat : (length & 1u) != 0)) return false;
        hasFormat = hasFormat || std::memcmp(data + at, "fmt ", 4) == 0;
        hasData = hasData || isData;
        at += chunkHeaderSize + length + (length & 1u);  // chunks are padded to even length
    }
    return hasFormat && hasData;
}

ALLEGRO_FONT* loadFontBytes(const DataBytes& bytes, int size)
{
    if (size <= 0 || !trueTypeBytesComplete(bytes) || !lettersUsable(bytes, size)) return nullptr;
    ALLEGRO_FILE* file = openBytes(bytes);
    if (file == nullptr) return nullptr;
    // The font owns the file from here on, and closes it even when loading fails. No name: the
    // library would look for a metrics file beside it.
    return al_load_ttf_font_f(file, nullptr, size, 0);
}

ALLEGRO_SAMPLE* loadSampleBytes(const DataBytes& bytes)
{
    if (!waveBytesComplete(bytes)) return nullptr;
    ALLEGRO_FILE* file = openBytes(bytes);
    if (file == nullptr) return nullptr;
    ALLEGRO_SAMPLE* sample = al_load_sample_f(file, sampleType);
    al_fclose(file);
    return sample;
}
