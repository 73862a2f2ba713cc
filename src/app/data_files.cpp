// The data files' structural checks and their loading from memory through the library's memfile
// add-on, with the file type named rather than guessed from a file name.
#include "app/data_files.h"

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_ttf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/atlas.h"

namespace {

constexpr const char* sheetType = ".png";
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

// A read-only file over the bytes; null for no bytes, which the memfile cannot hold.
ALLEGRO_FILE* openBytes(const DataBytes& bytes)
{
    if (bytes.empty()) return nullptr;
    return al_open_memfile(const_cast<unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()), "r");
}

ALLEGRO_BITMAP* decodeInMemory(const DataBytes& bytes)
{
    ALLEGRO_FILE* file = openBytes(bytes);
    if (file == nullptr) return nullptr;
    const int usualFlags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* decoded = al_load_bitmap_f(file, sheetType);
    al_set_new_bitmap_flags(usualFlags);
    al_fclose(file);
    return decoded;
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
        if (!rangeInside(at + chunkHeaderSize, length, bytes.size())) return false;
        hasFormat = hasFormat || std::memcmp(data + at, "fmt ", 4) == 0;
        hasData = hasData || std::memcmp(data + at, "data", 4) == 0;
        at += chunkHeaderSize + length + (length & 1u);  // chunks are padded to even length
    }
    return hasFormat && hasData;
}

ALLEGRO_FONT* loadFontBytes(const DataBytes& bytes, int size)
{
    if (!trueTypeBytesComplete(bytes)) return nullptr;
    ALLEGRO_FILE* file = openBytes(bytes);
    if (file == nullptr) return nullptr;
    // The font owns the file from here on, and closes it even when loading fails. No name: the
    // library would look for a metrics file beside it.
    return al_load_ttf_font_f(file, nullptr, size, 0);
}

bool LoadedSheet::tooSmall() const
{
    return width > 0 && height > 0 && (width < atlas::sheetMinWidth || height < atlas::sheetMinHeight);
}

// Decoded into memory first: a PNG that breaks off half-way leaves a broken bitmap behind in the
// library, and as a display bitmap it would hang closing the window.
LoadedSheet loadSheetBytes(const DataBytes& bytes)
{
    LoadedSheet sheet;
    ALLEGRO_BITMAP* decoded = decodeInMemory(bytes);
    if (decoded == nullptr) return sheet;
    sheet.width = al_get_bitmap_width(decoded);
    sheet.height = al_get_bitmap_height(decoded);
    if (!sheet.tooSmall()) sheet.bitmap = al_clone_bitmap(decoded);
    al_destroy_bitmap(decoded);
    return sheet;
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
