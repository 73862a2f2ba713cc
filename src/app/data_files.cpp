// The data files' structural checks and their loading from memory: the sheet through libpng, the
// font and the samples through the library's memfile add-on, with the file type named.
#include "app/data_files.h"

#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "gfx/atlas.h"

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

// PNG -----------------------------------------------------------------------------------------
// The sheet is read by libpng straight from the bytes: it checks every chunk's length and
// checksum and the pixel data as it inflates it, and reports any fault to refuseSheet, which
// jumps back to the guarded step under way. The reader is freed however it ends, and the bitmap
// made only once the image is whole. The colour transformations and the conversion to pixels are
// those of the image add-on's own PNG loader, so the sheet's pixels are the ones it gave.

constexpr size_t headerBytes = 8 + 12 + 13;  // the signature, the header chunk's frame and data
constexpr int cachedChunks = 64;                    // ancillary chunks (text and the like) kept
constexpr png_alloc_size_t largestChunk = 1 << 20;  // bytes of one ancillary chunk, inflated
// The add-on's gamma: a screen gamma of 2.2, and 1 / 2.2 for an image marked sRGB or without a
// gAMA chunk. The add-on also takes a screen gamma from its configuration or the environment
// (SCREEN_GAMMA); the game keeps to the one every player gets.
constexpr double screenGamma = 2.2;
constexpr double sRgbGamma = 0.45455;
constexpr int opaque = 255;

struct PngInput {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void readInput(png_structp png, png_bytep out, size_t length)
{
    PngInput& input = *static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > input.size - input.at) png_error(png, "the file ends early");
    std::memcpy(out, input.data + input.at, length);
    input.at += length;
}

[[noreturn]] void refuseSheet(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// libpng's reader over bytes, freed however the reading ends.
struct PngReader {
    PngReader(const unsigned char* data, size_t size) : input{data, size, 0}
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, refuseSheet, ignoreWarning);
        if (png != nullptr) info = png_create_info_struct(png);
        if (info != nullptr) png_set_read_fn(png, &input, readInput);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    PngInput input;
    png_structp png = nullptr;
    png_infop info = nullptr;  // null when the reader could not be made
};

// Runs one step of the reading; false when libpng found a fault on the way. The jump back skips
// destructors, so neither this frame nor the steps' own hold anything that needs one.
bool guarded(PngReader& reader, void (*step)(png_structp, png_infop, void* context), void* context)
{
    if (setjmp(png_jmpbuf(reader.png)) != 0) return false;
    step(reader.png, reader.info, context);
    return true;
}

void readInfo(png_structp png, png_infop info, void*) { png_read_info(png, info); }

// libpng checks the header's values again here, and refuses any it would not decode.
void readSize(png_structp png, png_infop info, void* context)
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_get_IHDR(png, info, &width, &height, nullptr, nullptr, nullptr, nullptr, nullptr);
    LoadedSheet& sheet = *static_cast<LoadedSheet*>(context);
    sheet.width = static_cast<int>(width);
    sheet.height = static_cast<int>(height);
}

// The size from the signature and the header chunk alone, its checksum aside, so that a sheet
// damaged or cut short after its header still tells how large it is. Any size a PNG file can
// have is read: the game judges it.
void readHeaderSize(const DataBytes& bytes, LoadedSheet& sheet)
{
    PngReader reader(bytes.data(), std::min(bytes.size(), headerBytes));
    if (reader.info == nullptr) return;
    png_set_crc_action(reader.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_user_limits(reader.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    guarded(reader, readInfo, nullptr);  // stops where the header's bytes end
    guarded(reader, readSize, &sheet);
}

// The image once transformed: what its rows hold, and the palette's colours and alphas.
struct RowLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_size_t rowBytes = 0;
    png_byte channels = 0;  // 1: a palette index, 3: RGB, 4: RGBA
    png_colorp palette = nullptr;
    int paletteSize = 0;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
};

// The add-on's transformations: 8 bits a sample, grey as RGB, a tRNS chunk as an alpha channel
// (a palette's alphas are looked up with its colours instead), and gamma.
void readInfoAndTransform(png_structp png, png_infop info, void* context)
{
    RowLayout& layout = *static_cast<RowLayout*>(context);
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        if ((colourType & PNG_COLOR_MASK_PALETTE) == 0) png_set_tRNS_to_alpha(png);
        png_get_tRNS(png, info, &layout.alphas, &layout.alphaCount, nullptr);
    }
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    int intent = 0;
    double imageGamma = sRgbGamma;
    if (png_get_sRGB(png, info, &intent) == 0) png_get_gAMA(png, info, &imageGamma);
    png_set_gamma(png, screenGamma, imageGamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    layout.rowBytes = png_get_rowbytes(png, info);
    layout.channels = png_get_channels(png, info);
    if ((colourType & PNG_COLOR_MASK_PALETTE) != 0) png_get_PLTE(png, info, &layout.palette, &layout.paletteSize);
}

unsigned char premultiplied(int value, int alpha) { return static_cast<unsigned char>(value * alpha / opaque); }

// One row into the locked bitmap as R, G, B, A bytes, alpha premultiplied, as the add-on writes
// them; a palette index past the palette is black.
void convertRow(const RowLayout& layout, const png_byte* row, unsigned char* out)
{
    for (png_uint_32 x = 0; x < layout.width; ++x, out += 4) {
        const png_byte* in = row + size_t{x} * layout.channels;
        int alpha = layout.channels == 4 ? in[3] : opaque;
        if (layout.channels == 1) {
            const png_color colour = in[0] < layout.paletteSize ? layout.palette[in[0]] : png_color{0, 0, 0};
            alpha = in[0] < layout.alphaCount ? layout.alphas[in[0]] : opaque;
            const int rgb[] = {colour.red, colour.green, colour.blue};
            for (int c = 0; c < 3; ++c) out[c] = premultiplied(rgb[c], alpha);
        } else {
            for (int c = 0; c < 3; ++c) out[c] = premultiplied(in[c], alpha);
        }
        out[3] = static_cast<unsigned char>(alpha);
    }
}

void readImage(png_structp png, png_infop info, void* rows)
{
    png_read_image(png, static_cast<png_bytepp>(rows));
    png_read_end(png, info);  // the chunks after the pixel data, up to the end chunk
}

ALLEGRO_BITMAP* createMemoryBitmap(png_uint_32 width, png_uint_32 height)
{
    const int usualFlags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(static_cast<int>(width), static_cast<int>(height));
    al_set_new_bitmap_flags(usualFlags);
    return bitmap;
}

// Decoded whole, then made a memory bitmap as the add-on makes it; null when libpng refuses the
// bytes, and then no bitmap was made.
ALLEGRO_BITMAP* decodeInMemory(const DataBytes& bytes)
{
    PngReader reader(bytes.data(), bytes.size());
    if (reader.info == nullptr) return nullptr;
    png_set_crc_action(reader.png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);  // ancillary chunks' too
    png_set_user_limits(reader.png, sheetMaxSide, sheetMaxSide);  // judged already; libpng's own guard
    png_set_chunk_cache_max(reader.png, cachedChunks);
    png_set_chunk_malloc_max(reader.png, largestChunk);
    RowLayout layout;
    if (!guarded(reader, readInfoAndTransform, &layout)) return nullptr;
    // Left uninitialised: libpng writes every byte before the image is whole, and a sheet refused
    // early costs no more than the rows it reached.
    const std::unique_ptr<png_byte[]> image(new png_byte[layout.rowBytes * layout.height]);
    std::vector<png_bytep> rows(layout.height);
    for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = image.get() + y * layout.rowBytes;
    if (!guarded(reader, readImage, rows.data())) return nullptr;

    ALLEGRO_BITMAP* decoded = createMemoryBitmap(layout.width, layout.height);
    ALLEGRO_LOCKED_REGION* region =
        decoded == nullptr ? nullptr
                           : al_lock_bitmap(decoded, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    if (region == nullptr) {
        al_destroy_bitmap(decoded);
        return nullptr;
    }
    for (png_uint_32 y = 0; y < layout.height; ++y) {
        const ptrdiff_t offset = static_cast<ptrdiff_t>(y) * region->pitch;
        convertRow(layout, rows[y], static_cast<unsigned char*>(region->data) + offset);
    }
    al_unlock_bitmap(decoded);
    return decoded;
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

bool LoadedSheet::tooSmall() const
{
    return width > 0 && height > 0 && (width < atlas::sheetMinWidth || height < atlas::sheetMinHeight);
}

bool LoadedSheet::tooLarge() const { return width > sheetMaxSide || height > sheetMaxSide; }

LoadedSheet loadSheetBytes(const DataBytes& bytes)
{
    LoadedSheet sheet;
    readHeaderSize(bytes, sheet);
    if (sheet.width == 0 || sheet.tooSmall() || sheet.tooLarge()) return sheet;
    ALLEGRO_BITMAP* decoded = decodeInMemory(bytes);
    if (decoded == nullptr) return sheet;
    sheet.bitmap = al_clone_bitmap(decoded);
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
