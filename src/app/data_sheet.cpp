// The sprite sheet's loading from memory: its size read from its header, then the image decoded
// by libpng as the image add-on's own PNG loader decodes it (the same transformations, the same
// pixels) into a memory bitmap, and that cloned to the display.
#include "app/data_files.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/atlas.h"

namespace {

// libpng reads straight from the bytes, checks every chunk's length and checksum and the pixel
// data as it inflates it, and reports any fault to refuseSheet, which jumps back to the guarded
// step under way. The reader is freed however it ends; the bitmap is made once the image is whole.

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

// libpng allocates a chunk's whole declared length before it reads the chunk, and only warns when
// that length is over the chunk limit: a few bytes claiming a 2 GB text chunk cost 2 GB before
// the file turned out to end early. Nothing the reader needs is larger than the largest chunk kept
// (its rows are a few tens of kilobytes; the image's rows are the game's own), so an ask beyond
// that is refused, and libpng then refuses the chunk, or the sheet.
constexpr png_alloc_size_t largestAllocation = 2 * largestChunk;
png_voidp allocateBounded(png_structp, png_alloc_size_t size)
{
    return size > largestAllocation ? nullptr : std::malloc(size);
}
void release(png_structp, png_voidp memory) { std::free(memory); }

// libpng's reader over bytes, freed however the reading ends.
struct PngReader {
    PngReader(const unsigned char* data, size_t size) : input{data, size, 0}
    {
        png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, refuseSheet, ignoreWarning, nullptr,
                                       allocateBounded, release);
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
    const bool converted = guarded(reader, readInfoAndTransform, &layout);
    if (!converted || (layout.channels != 1 && layout.channels != 3 && layout.channels != 4)) return nullptr;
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

}  // namespace

bool LoadedSheet::tooSmall() const
{
    return width > 0 && height > 0 && (width < atlas::sheetMinWidth * scale || height < atlas::sheetMinHeight * scale);
}

bool LoadedSheet::tooLarge() const { return width > sheetMaxSide || height > sheetMaxSide; }

LoadedSheet loadSheetBytes(const DataBytes& bytes, int scale)
{
    LoadedSheet sheet;
    sheet.scale = scale;
    readHeaderSize(bytes, sheet);
    if (sheet.width == 0 || sheet.tooSmall() || sheet.tooLarge()) return sheet;
    ALLEGRO_BITMAP* decoded = decodeInMemory(bytes);
    if (decoded == nullptr) return sheet;
    sheet.bitmap = al_clone_bitmap(decoded);
    al_destroy_bitmap(decoded);
    return sheet;
}
