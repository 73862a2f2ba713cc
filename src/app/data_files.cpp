// Structural checks of the font and the samples, read through the library's file routines.
#include "app/data_files.h"

#include <allegro5/allegro.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads the whole file; empty on any failure.
struct FileBytes {
    unsigned char* data = nullptr;
    int64_t size = 0;
    ~FileBytes() { al_free(data); }
};

bool readWholeFile(const char* path, FileBytes& bytes)
{
    ALLEGRO_FILE* file = al_fopen(path, "rb");
    if (file == nullptr) return false;
    const int64_t size = al_fsize(file);
    bool ok = size > 0;
    if (ok) {
        bytes.data = static_cast<unsigned char*>(al_malloc(static_cast<size_t>(size)));
        bytes.size = size;
        ok = bytes.data != nullptr &&
             al_fread(file, bytes.data, static_cast<size_t>(size)) == static_cast<size_t>(size);
    }
    al_fclose(file);
    return ok;
}

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t bigEndian16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t littleEndian32(const unsigned char* p)
{
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

bool rangeInside(uint64_t offset, uint64_t length, int64_t size)
{
    return offset <= static_cast<uint64_t>(size) && length <= static_cast<uint64_t>(size) - offset;
}

}  // namespace

bool trueTypeFileComplete(const char* path)
{
    FileBytes file;
    if (!readWholeFile(path, file)) return false;
    constexpr int offsetTableSize = 12;
    constexpr int tableRecordSize = 16;
    if (file.size < offsetTableSize) return false;
    const uint16_t tableCount = bigEndian16(file.data + 4);
    if (tableCount == 0 ||
        !rangeInside(offsetTableSize, uint64_t{tableCount} * tableRecordSize, file.size)) {
        return false;
    }
    for (int i = 0; i < tableCount; ++i) {
        const unsigned char* record = file.data + offsetTableSize + static_cast<ptrdiff_t>(i) * tableRecordSize;
        if (!rangeInside(bigEndian32(record + 8), bigEndian32(record + 12), file.size)) return false;
    }
    return true;
}

bool waveFileComplete(const char* path)
{
    FileBytes file;
    if (!readWholeFile(path, file)) return false;
    constexpr int riffHeaderSize = 12;
    constexpr int chunkHeaderSize = 8;
    if (file.size < riffHeaderSize || std::memcmp(file.data, "RIFF", 4) != 0 ||
        std::memcmp(file.data + 8, "WAVE", 4) != 0 ||
        !rangeInside(8, littleEndian32(file.data + 4), file.size)) {
        return false;
    }
    bool hasFormat = false;
    bool hasData = false;
    int64_t at = riffHeaderSize;
    while (at + chunkHeaderSize <= file.size) {
        const uint32_t length = littleEndian32(file.data + at + 4);
        if (!rangeInside(static_cast<uint64_t>(at) + chunkHeaderSize, length, file.size)) return false;
        hasFormat = hasFormat || std::memcmp(file.data + at, "fmt ", 4) == 0;
        hasData = hasData || std::memcmp(file.data + at, "data", 4) == 0;
        at += chunkHeaderSize + length + (length & 1u);  // chunks are padded to even length
    }
    return hasFormat && hasData;
}
