// The data-file checks and loads on bytes in memory: which damage refuses a sheet, its pixels
// against the image add-on's own PNG loader, the sheet's size limits judged from its header, and
// every input the fuzzers found harmful refused by the same function start-up calls.
#include <gtest/gtest.h>

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/data_files.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t signatureSize = 8;

struct Chunk {
    std::string type;
    DataBytes data;
};

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void putBigEndian32(DataBytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

std::vector<Chunk> chunksOf(const DataBytes& png)
{
    std::vector<Chunk> chunks;
    for (size_t at = signatureSize; at + 12 <= png.size();) {
        const uint32_t length = bigEndian32(png.data() + at);
        const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
        chunks.push_back({std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4), data),
                          DataBytes(data, data + length)});
        at += 12 + length;
    }
    return chunks;
}

// The chunks as a PNG file, every checksum right.
DataBytes pngOf(const std::vector<Chunk>& chunks)
{
    DataBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Chunk& chunk : chunks) {
        putBigEndian32(out, static_cast<uint32_t>(chunk.data.size()));
        DataBytes checked(chunk.type.begin(), chunk.type.end());
        checked.insert(checked.end(), chunk.data.begin(), chunk.data.end());
        out.insert(out.end(), checked.begin(), checked.end());
        putBigEndian32(out, static_cast<uint32_t>(crc32(0, checked.data(), static_cast<uInt>(checked.size()))));
    }
    return out;
}

// The sheet's pixel data as one stream, and again as chunks of the given size.
DataBytes pixelData(const std::vector<Chunk>& chunks)
{
    DataBytes data;
    for (const Chunk& chunk : chunks) {
        if (chunk.type == "IDAT") data.insert(data.end(), chunk.data.begin(), chunk.data.end());
    }
    return data;
}

std::vector<Chunk> withPixelData(const std::vector<Chunk>& chunks, const DataBytes& data, size_t chunkSize)
{
    std::vector<Chunk> out;
    for (const Chunk& chunk : chunks) {
        if (chunk.type == "IDAT") continue;
        if (chunk.type == "IEND") {
            for (size_t at = 0; at < data.size(); at += chunkSize) {
                const auto from = data.begin() + static_cast<std::ptrdiff_t>(at);
                const auto length = static_cast<std::ptrdiff_t>(std::min(chunkSize, data.size() - at));
                out.push_back({"IDAT", DataBytes(from, from + length)});
            }
        }
        out.push_back(chunk);
    }
    return out;
}

DataBytes recompressed(const DataBytes& packed, const std::function<void(DataBytes&)>& change)
{
    uLongf size = 64u << 20;
    DataBytes raw(size);
    EXPECT_EQ(uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    raw.resize(size);
    change(raw);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    DataBytes out(packedSize);
    EXPECT_EQ(compress(out.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    out.resize(packedSize);
    return out;
}

// The bitmap's pixels as R, G, B, A bytes, row after row; empty for no bitmap.
DataBytes pixelsOf(ALLEGRO_BITMAP* bitmap)
{
    DataBytes pixels;
    if (bitmap == nullptr) return pixels;
    const int w = al_get_bitmap_width(bitmap);
    const int h = al_get_bitmap_height(bitmap);
    const ALLEGRO_LOCKED_REGION* region =
        al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const unsigned char*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch;
        pixels.insert(pixels.end(), row, row + 4 * w);
    }
    al_unlock_bitmap(bitmap);
    return pixels;
}

// What loadSheetBytes gives, as pixels: empty when it refuses the bytes.
DataBytes loadedPixels(const DataBytes& bytes)
{
    const LoadedSheet loaded = loadSheetBytes(bytes);
    const DataBytes pixels = pixelsOf(loaded.bitmap);
    al_destroy_bitmap(loaded.bitmap);
    return pixels;
}

// What the image add-on's own PNG loader gives, in memory, as pixels.
DataBytes addOnPixels(const DataBytes& bytes)
{
    ALLEGRO_FILE* file =
        al_open_memfile(const_cast<unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()), "r");
    const int usualFlags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = al_load_bitmap_f(file, ".png");
    al_set_new_bitmap_flags(usualFlags);
    al_fclose(file);
    const DataBytes pixels = pixelsOf(bitmap);
    al_destroy_bitmap(bitmap);
    return pixels;
}

// A sheet of the atlas's size in the given colour type and depth, its rows random bytes (every
// filter type among them), with the chunks given before its pixel data.
struct SheetPlan {
    const char* what;
    unsigned bitDepth, colourType;
    bool interlaced;
    std::vector<Chunk> before;
};

DataBytes sheetOf(const SheetPlan& plan)
{
    constexpr uint32_t width = 1066, height = 715;
    const unsigned channels[] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t bitsPerPixel = uint64_t{channels[plan.colourType]} * plan.bitDepth;
    std::mt19937 random(plan.bitDepth * 8 + plan.colourType);
    DataBytes raw;
    const auto addRows = [&](uint32_t w, uint32_t h) {
        for (uint32_t y = 0; w > 0 && y < h; ++y) {
            raw.push_back(static_cast<unsigned char>(y % 5));
            for (uint64_t i = 0; i < (w * bitsPerPixel + 7) / 8; ++i) {
                raw.push_back(static_cast<unsigned char>(random()));
            }
        }
    };
    const struct {
        uint32_t x0, y0, dx, dy;
    } adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    if (plan.interlaced) {
        for (const auto& pass : adam7) {
            addRows((width - pass.x0 + pass.dx - 1) / pass.dx, (height - pass.y0 + pass.dy - 1) / pass.dy);
        }
    } else {
        addRows(width, height);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    DataBytes packed(packedSize);
    EXPECT_EQ(compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 1), Z_OK);
    packed.resize(packedSize);

    DataBytes header;
    putBigEndian32(header, width);
    putBigEndian32(header, height);
    header.insert(header.end(), {static_cast<unsigned char>(plan.bitDepth), static_cast<unsigned char>(plan.colourType),
                                 0, 0, static_cast<unsigned char>(plan.interlaced ? 1 : 0)});
    std::vector<Chunk> chunks = {{"IHDR", header}};
    chunks.insert(chunks.end(), plan.before.begin(), plan.before.end());
    chunks.push_back({"IDAT", packed});
    chunks.push_back({"IEND", {}});
    return pngOf(chunks);
}

class DataFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(al_init());
        ASSERT_TRUE(al_init_image_addon());
        ASSERT_TRUE(al_init_font_addon());
        ASSERT_TRUE(al_init_ttf_addon());
        al_install_audio();  // samples need the add-on set up, device or not
        ASSERT_TRUE(al_init_acodec_addon());
    }

    const DataBytes sheet = readDataFile("grafika1.png");  // the tests run in the data directory
};

}  // namespace

// libpng's judgement: a fault in a chunk or in the rows refuses the sheet; data that only goes on
// after the image is whole (past the last row, after the end chunk) is not read, and the sheet
// loads as it would without it.
TEST_F(DataFiles, ASheetLoadsOnlyWithEveryChunkInPlaceAndAllItsRowsAndThenAsItIs)
{
    ASSERT_FALSE(sheet.empty());
    const std::vector<Chunk> chunks = chunksOf(sheet);
    const DataBytes data = pixelData(chunks);
    const DataBytes pixels = loadedPixels(sheet);
    ASSERT_EQ(pixels.size(), size_t{4} * 1066 * 715);
    ASSERT_TRUE(loadedPixels(pngOf(chunks)) == pixels);  // the test's own rebuilding changes nothing

    DataBytes badChecksum = sheet;
    badChecksum[signatureSize + 8 + 13 + 1] ^= 0x01u;
    DataBytes afterEnd = sheet;
    afterEnd.push_back(0);
    std::vector<Chunk> textAmidData = withPixelData(chunks, data, data.size() / 2 + 1);
    textAmidData.insert(textAmidData.end() - 2, Chunk{"tEXt", DataBytes{'a', 0, 'b'}});
    std::vector<Chunk> twoHeaders = chunks;
    twoHeaders.insert(twoHeaders.begin() + 1, chunks.front());
    const auto rowChange = [&](const std::function<void(DataBytes&)>& change) {
        return pngOf(withPixelData(chunks, recompressed(data, change), data.size()));
    };
    const size_t firstRowEnd = 1 + static_cast<size_t>(4 * 1066);

    const struct {
        const char* what;
        DataBytes bytes;
        bool loads;
    } cases[] = {
        {"pixel data split over many chunks", pngOf(withPixelData(chunks, data, 1000)), true},
        {"a checksum wrong", badChecksum, false},
        {"cut before the end chunk", DataBytes(sheet.begin(), sheet.end() - 12), false},
        {"a byte after the end chunk", afterEnd, true},
        {"other chunks between the data chunks", pngOf(textAmidData), false},
        {"a second header", pngOf(twoHeaders), false},
        {"no pixel data", pngOf(withPixelData(chunks, {}, 1)), false},
        {"a row with an unknown filter", rowChange([&](DataBytes& raw) { raw[firstRowEnd] = 5; }), false},
        {"one byte short of the rows", rowChange([](DataBytes& raw) { raw.pop_back(); }), false},
        {"one byte past the rows", rowChange([](DataBytes& raw) { raw.push_back(0); }), true},
        {"not a PNG file", readDataFile("ss1.wav"), false},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(loadedPixels(c.bytes) == (c.loads ? pixels : DataBytes{})) << c.what;
    }
}

// The sheet is decoded as the image add-on decodes a PNG file: each colour type and depth, tRNS,
// gAMA and sRGB, interlacing, alpha premultiplied. The game's own sheet is 8-bit RGBA.
TEST_F(DataFiles, ASheetsPixelsAreThoseTheImageAddOnGives)
{
    const auto gamma = [](uint32_t hundredThousandths) {
        DataBytes data;
        putBigEndian32(data, hundredThousandths);
        return Chunk{"gAMA", data};
    };
    const auto bytes = [](std::initializer_list<unsigned> values) {
        DataBytes out;
        for (unsigned v : values) out.push_back(static_cast<unsigned char>(v));
        return out;
    };
    DataBytes palette;
    DataBytes alphas;
    for (unsigned i = 0; i < 200; ++i) {  // fewer colours than 8-bit indices reach: the rest are black
        for (unsigned value : {i, 255 - i, i * 7}) palette.push_back(static_cast<unsigned char>(value));
    }
    for (unsigned i = 0; i < 150; ++i) alphas.push_back(static_cast<unsigned char>(i * 13));
    const SheetPlan plans[] = {
        {"RGBA, 8 bits", 8, 6, false, {}},
        {"RGBA, 16 bits, gamma 1.0", 16, 6, false, {gamma(100000)}},
        {"RGB, 8 bits, gamma 0.3", 8, 2, false, {gamma(30000)}},
        {"RGB, 8 bits, sRGB beside another gamma", 8, 2, false, {{"sRGB", bytes({0})}, gamma(100000)}},
        {"RGB, 16 bits, tRNS, interlaced", 16, 2, true, {{"tRNS", bytes({0, 16, 0, 32, 0, 48})}}},
        {"grey, 2 bits", 2, 0, false, {}},
        {"grey, 8 bits, tRNS", 8, 0, false, {{"tRNS", bytes({0, 128})}}},
        {"grey and alpha, 16 bits, interlaced", 16, 4, true, {}},
        {"palette, 8 bits, shorter than its indices, tRNS, gamma 1.0", 8, 3, false,
         {gamma(100000), {"PLTE", palette}, {"tRNS", alphas}}},
        {"palette, 4 bits, tRNS, interlaced", 4, 3, true,
         {{"PLTE", DataBytes(palette.begin(), palette.begin() + 3 * 16)},
          {"tRNS", DataBytes(alphas.begin(), alphas.begin() + 16)}}},
    };
    for (const SheetPlan& plan : plans) {
        const DataBytes png = sheetOf(plan);
        const DataBytes expected = addOnPixels(png);
        ASSERT_EQ(expected.size(), size_t{4} * 1066 * 715) << plan.what;
        EXPECT_TRUE(loadedPixels(png) == expected) << plan.what;
    }
}

TEST_F(DataFiles, TheSheetsSizeIsJudgedFromItsHeaderBeforeAnythingIsDecoded)
{
    std::vector<Chunk> chunks = chunksOf(sheet);
    ASSERT_EQ(chunks.front().type, "IHDR");
    const struct {
        uint32_t width, height;
        bool tooSmall, tooLarge;
    } cases[] = {{1065, 715, true, false}, {1066, 714, true, false}, {4097, 715, false, true},
                 {1066, 4097, false, true}, {4096, 4096, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        DataBytes header;
        putBigEndian32(header, c.width);
        putBigEndian32(header, c.height);
        std::copy(header.begin(), header.end(), chunks.front().data.begin());
        // The pixel data no longer fits the header, so nothing of this size can load.
        const LoadedSheet loaded = loadSheetBytes(pngOf(chunks));
        EXPECT_EQ(loaded.bitmap, nullptr);
        EXPECT_EQ(loaded.width, static_cast<int>(c.width));
        EXPECT_EQ(loaded.height, static_cast<int>(c.height));
        EXPECT_EQ(loaded.tooSmall(), c.tooSmall);
        EXPECT_EQ(loaded.tooLarge(), c.tooLarge);
    }
}

TEST_F(DataFiles, AWaveIsWholeOnlyWithItsFormatFirstAndNoOddChunkBeforeItsData)
{
    const auto chunk = [](const std::string& tag, size_t length) {
        std::string out = tag;
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((length >> shift) & 0xffu);
        return out + std::string(length + (length & 1u), '\x01');
    };
    const auto riff = [](const std::string& body) {
        std::string out = "RIFF";
        const size_t length = body.size() + 4;
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((length >> shift) & 0xffu);
        const std::string whole = out + "WAVE" + body;
        return DataBytes(whole.begin(), whole.end());
    };
    const std::string format = chunk("fmt ", 16);
    const DataBytes plain = riff(format + chunk("data", 32));
    const struct {
        const char* what;
        DataBytes bytes;
        bool whole;
    } cases[] = {
        {"the game's own", readDataFile("ss1.wav"), true},
        {"format, data", plain, true},
        {"odd-length data, padded", riff(format + chunk("data", 33)), true},
        {"an odd-length chunk after the data", riff(format + chunk("data", 32) + chunk("LIST", 9)), true},
        {"an odd-length chunk before the data", riff(format + chunk("LIST", 9) + chunk("data", 32)), false},
        {"an odd-length format", riff(chunk("fmt ", 17) + chunk("data", 32)), false},
        {"the data before the format", riff(chunk("data", 32) + format), false},
        {"no data", riff(format), false},
        {"cut one byte short", DataBytes(plain.begin(), plain.end() - 1), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(waveBytesComplete(c.bytes), c.whole) << c.what;
    }
}

// Each input kept from a fuzz finding, through the function start-up hands such a file to.
TEST_F(DataFiles, EveryInputKeptFromAFuzzFindingIsRefused)
{
    const std::function<bool(const DataBytes&)> refused[] = {
        // Refused by libpng part-way, everything freed (the fuzz build runs these under
        // LeakSanitizer as well); the image add-on's loader leaked on them.
        [](const DataBytes& bytes) { return loadedPixels(bytes).empty(); },
        [](const DataBytes& bytes) {
            for (int size : {24, 20, 16}) {
                if (loadFontBytes(bytes, size) != nullptr) return false;
            }
            return true;
        },
        [](const DataBytes& bytes) { return loadSampleBytes(bytes) == nullptr; },
    };
    const char* const kinds[] = {"sheet", "font", "sample"};
    int inputs = 0;
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const fs::path folder = fs::path(FUZZ_REGRESSIONS_DIR) / kinds[k];
        if (!fs::exists(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            ++inputs;
            const DataBytes bytes = readDataFile(entry.path().u8string().c_str());
            ASSERT_FALSE(bytes.empty()) << entry.path();
            EXPECT_TRUE(refused[k](bytes)) << entry.path();
        }
    }
    EXPECT_GT(inputs, 0);
}
