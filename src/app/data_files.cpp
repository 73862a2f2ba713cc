// The data files' structural checks and their loading from memory through the library's memfile
// add-on, with the file type named rather than guessed from a file name.
#include "app/data_files.h"

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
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

// PNG -----------------------------------------------------------------------------------------
// The image loader decodes row by row and, when the data breaks off or is corrupt part-way,
// gives up without freeing its pixel buffers: so a sheet is checked whole, its pixel data
// inflated, before the loader sees it.

constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t chunkFrameSize = 12;  // length, type, and the checksum after the data
constexpr size_t headerLength = 13;
constexpr uint32_t maxChunkLength = 0x7fffffffu;
constexpr uint32_t maxPngSide = 0x7fffffffu;
constexpr unsigned char lastFilterType = 4;  // Paeth
constexpr size_t inflateBufferSize = 16384;

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned bitDepth = 0;
    unsigned colourType = 0;
    bool interlaced = false;
};

struct PngChunk {
    const unsigned char* type = nullptr;
    const unsigned char* data = nullptr;
    uint32_t length = 0;
};

bool chunkIs(const PngChunk& chunk, const char* type) { return std::memcmp(chunk.type, type, 4) == 0; }

// Samples per pixel for a colour type with the bit depths it allows; 0 for a combination the
// format does not have.
unsigned samplesPerPixel(unsigned colourType, unsigned bitDepth)
{
    const bool eightOrSixteen = bitDepth == 8 || bitDepth == 16;
    switch (colourType) {
    case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || eightOrSixteen ? 1 : 0;  // grey
    case 2: return eightOrSixteen ? 3 : 0;                                                        // RGB
    case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ? 1 : 0;   // palette
    case 4: return eightOrSixteen ? 2 : 0;                                                        // grey, alpha
    case 6: return eightOrSixteen ? 4 : 0;                                                        // RGBA
    default: return 0;
    }
}

bool readHeader(const PngChunk& chunk, PngHeader& header)
{
    if (!chunkIs(chunk, "IHDR") || chunk.length != headerLength) return false;
    header.width = bigEndian32(chunk.data);
    header.height = bigEndian32(chunk.data + 4);
    header.bitDepth = chunk.data[8];
    header.colourType = chunk.data[9];
    const unsigned compression = chunk.data[10];
    const unsigned filtering = chunk.data[11];
    const unsigned interlacing = chunk.data[12];
    header.interlaced = interlacing == 1;
    return header.width > 0 && header.height > 0 && header.width <= maxPngSide && header.height <= maxPngSide &&
           samplesPerPixel(header.colourType, header.bitDepth) > 0 && compression == 0 && filtering == 0 &&
           interlacing <= 1;
}

// The header of bytes that start like a PNG file, checksum aside.
bool readFirstHeader(const DataBytes& bytes, PngHeader& header)
{
    if (bytes.size() < sizeof pngSignature + chunkFrameSize + headerLength ||
        std::memcmp(bytes.data(), pngSignature, sizeof pngSignature) != 0) {
        return false;
    }
    PngChunk chunk;
    chunk.length = bigEndian32(bytes.data() + sizeof pngSignature);
    chunk.type = bytes.data() + sizeof pngSignature + 4;
    chunk.data = chunk.type + 4;
    return readHeader(chunk, header);
}

// One block of rows of the pixel data: the whole image, or one pass of Adam7 interlacing.
struct RowBlock {
    uint64_t rows = 0;
    uint64_t rowBytes = 0;  // after the filter-type byte
};

std::vector<RowBlock> rowBlocks(const PngHeader& header)
{
    struct Pass {
        uint32_t x0, y0, dx, dy;
    };
    constexpr Pass wholeImage[] = {{0, 0, 1, 1}};
    constexpr Pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const uint64_t bitsPerPixel = uint64_t{samplesPerPixel(header.colourType, header.bitDepth)} * header.bitDepth;
    std::vector<RowBlock> blocks;
    auto addPass = [&](const Pass& pass) {
        const uint64_t w = header.width > pass.x0 ? (header.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const uint64_t h = header.height > pass.y0 ? (header.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (w > 0 && h > 0) blocks.push_back({h, (w * bitsPerPixel + 7) / 8});
    };
    if (header.interlaced) {
        for (const Pass& pass : adam7) addPass(pass);
    } else {
        addPass(wholeImage[0]);
    }
    return blocks;
}

// Where a walk through the inflated pixel data is: every row starts with a known filter type,
// and the data ends exactly where the last row does.
struct RowWalk {
    std::vector<RowBlock> blocks;
    size_t block = 0;
    uint64_t rowsLeft = 0;
    uint64_t leftInRow = 0;  // bytes still to come in the current row; 0 before its filter byte
};

RowWalk startWalk(const PngHeader& header)
{
    RowWalk walk;
    walk.blocks = rowBlocks(header);
    walk.rowsLeft = walk.blocks.empty() ? 0 : walk.blocks.front().rows;
    return walk;
}

bool walkRows(RowWalk& walk, const unsigned char* data, size_t size)
{
    for (size_t i = 0; i < size;) {
        if (walk.block >= walk.blocks.size()) return false;  // more data than rows
        if (walk.leftInRow == 0) {
            if (data[i] > lastFilterType) return false;
            walk.leftInRow = walk.blocks[walk.block].rowBytes;
            ++i;
            continue;
        }
        const uint64_t step = std::min<uint64_t>(walk.leftInRow, size - i);
        walk.leftInRow -= step;
        i += static_cast<size_t>(step);
        if (walk.leftInRow == 0 && --walk.rowsLeft == 0 && ++walk.block < walk.blocks.size()) {
            walk.rowsLeft = walk.blocks[walk.block].rows;
        }
    }
    return true;
}

// Inflates the pixel data, which may be split over several data chunks, and walks its rows.
// The stream must end with the last byte of the last chunk and with the last row.
bool pixelDataWhole(const std::vector<PngChunk>& dataChunks, const PngHeader& header)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    RowWalk walk = startWalk(header);
    unsigned char out[inflateBufferSize];
    int status = Z_OK;
    bool ok = true;
    size_t chunk = 0;
    for (; ok && status == Z_OK && chunk < dataChunks.size(); ++chunk) {
        stream.next_in = const_cast<unsigned char*>(dataChunks[chunk].data);
        stream.avail_in = dataChunks[chunk].length;
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_BUF_ERROR) status = Z_OK;  // no progress: the chunk is used up
            ok = (status == Z_OK || status == Z_STREAM_END) && walkRows(walk, out, sizeof out - stream.avail_out);
        } while (ok && status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
    }
    inflateEnd(&stream);
    return ok && status == Z_STREAM_END && stream.avail_in == 0 && chunk == dataChunks.size() &&
           walk.block == walk.blocks.size();
}

bool paletteFits(const PngChunk& palette, const PngHeader& header)
{
    constexpr uint32_t bytesPerEntry = 3;
    constexpr uint32_t maxEntries = 256;
    const uint32_t entries = palette.length / bytesPerEntry;
    if (palette.length % bytesPerEntry != 0 || entries == 0 || entries > maxEntries) return false;
    return header.colourType != 3 || entries <= (1u << header.bitDepth);
}

// Splits the bytes into chunks, each inside the bytes with its checksum right; IEND last.
bool splitChunks(const DataBytes& bytes, std::vector<PngChunk>& chunks)
{
    if (bytes.size() < sizeof pngSignature || std::memcmp(bytes.data(), pngSignature, sizeof pngSignature) != 0) {
        return false;
    }
    size_t at = sizeof pngSignature;
    while (at < bytes.size()) {
        if (bytes.size() - at < chunkFrameSize) return false;
        PngChunk chunk;
        chunk.length = bigEndian32(bytes.data() + at);
        chunk.type = bytes.data() + at + 4;
        chunk.data = chunk.type + 4;
        if (chunk.length > maxChunkLength || chunk.length > bytes.size() - at - chunkFrameSize) return false;
        const uLong checksum = crc32(0, chunk.type, static_cast<uInt>(chunk.length + 4));
        if (checksum != bigEndian32(chunk.data + chunk.length)) return false;
        chunks.push_back(chunk);
        at += chunkFrameSize + chunk.length;
        if (chunkIs(chunk, "IEND")) return at == bytes.size() && chunk.length == 0;
    }
    return false;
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

bool pngBytesComplete(const DataBytes& bytes)
{
    std::vector<PngChunk> chunks;
    PngHeader header;
    if (!splitChunks(bytes, chunks) || !readHeader(chunks.front(), header)) return false;
    std::vector<PngChunk> dataChunks;
    bool hasPalette = false;
    for (size_t i = 1; i < chunks.size(); ++i) {
        const PngChunk& chunk = chunks[i];
        if (chunkIs(chunk, "IHDR")) return false;
        if (chunkIs(chunk, "PLTE")) {
            if (hasPalette || !dataChunks.empty() || !paletteFits(chunk, header)) return false;
            hasPalette = true;
        }
        if (chunkIs(chunk, "IDAT")) {
            if (!dataChunks.empty() && !chunkIs(chunks[i - 1], "IDAT")) return false;  // must follow each other
            dataChunks.push_back(chunk);
        }
    }
    if (dataChunks.empty() || (header.colourType == 3 && !hasPalette)) return false;
    return pixelDataWhole(dataChunks, header);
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

bool LoadedSheet::tooSmall() const
{
    return width > 0 && height > 0 && (width < atlas::sheetMinWidth || height < atlas::sheetMinHeight);
}

bool LoadedSheet::tooLarge() const { return width > sheetMaxSide || height > sheetMaxSide; }

// Decoded into memory first: a PNG that breaks off half-way leaves a broken bitmap behind in the
// library, and as a display bitmap it would hang closing the window. The size is judged from the
// header before anything is decoded.
LoadedSheet loadSheetBytes(const DataBytes& bytes)
{
    LoadedSheet sheet;
    PngHeader header;
    if (!readFirstHeader(bytes, header)) return sheet;
    sheet.width = static_cast<int>(header.width);
    sheet.height = static_cast<int>(header.height);
    if (sheet.tooSmall() || sheet.tooLarge() || !pngBytesComplete(bytes)) return sheet;
    ALLEGRO_BITMAP* decoded = decodeInMemory(bytes);
    if (decoded == nullptr) return sheet;
    if (al_get_bitmap_width(decoded) == sheet.width && al_get_bitmap_height(decoded) == sheet.height) {
        sheet.bitmap = al_clone_bitmap(decoded);
    }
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
