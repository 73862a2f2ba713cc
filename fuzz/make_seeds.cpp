// Writes small seed inputs for the fuzz targets beside the game's own data files: PNG sheets in
// the colour types, depths and interlacing the game's sheet does not use, and short WAV samples
// in other formats and chunk layouts. Usage: make-fuzz-seeds SEED_DIR (writes sheet/, sample/).
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

constexpr uint32_t sheetWidth = 1066;  // the atlas's minimum, so these sheets are accepted
constexpr uint32_t sheetHeight = 715;
constexpr int filterTypes = 5;        // none, sub, up, average, Paeth: any byte row decodes under each

// PNG stores its numbers high byte first; the two writers below put the low byte first for WAV.
void put32be(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xffu);
}
void put16le(Bytes& out, uint32_t v)
{
    out += static_cast<char>(v & 0xffu);
    out += static_cast<char>((v >> 8) & 0xffu);
}
void put32le(Bytes& out, uint32_t v)
{
    put16le(out, v & 0xffffu);
    put16le(out, v >> 16);
}

// PNG ---------------------------------------------------------------------------------------

struct PngPlan {
    const char* name;
    uint32_t width, height;
    int bitDepth, colourType;
    bool interlaced;
    std::vector<std::pair<Bytes, Bytes>> chunksBeforeData;  // type, data
};

// The numbers are PNG's own colour types; 6 falls to the default.
int channelsOf(int colourType)
{
    switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey and alpha
    default: return 4;  // RGBA
    }
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// The empty IEND chunk thus has length 0 and a checksum over its four letters.
void putChunk(Bytes& out, const Bytes& type, const Bytes& data)
{
    put32be(out, static_cast<uint32_t>(data.size()));
    const Bytes checked = type + data;
    out += checked;
    put32be(out, static_cast<uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(checked.data()), static_cast<uInt>(checked.size()))));
}

// Rows of a (sub-)image: a filter byte, then a repeating pattern that compresses well.
void putRows(Bytes& raw, const PngPlan& plan, uint32_t width, uint32_t height)
{
    // Samples are packed and the row rounded up to a whole byte: 1066 grey pixels of 1 bit give
    // 1073 / 8 = 134 bytes. Widening the width first keeps the product in size_t.
    const size_t rowBytes = (static_cast<size_t>(width) * channelsOf(plan.colourType) * plan.bitDepth + 7) / 8;
    for (uint32_t y = 0; y < height; ++y) {
        // The filters take turns row by row, starting again from none in each interlacing pass.
        raw += static_cast<char>(y % filterTypes);
        for (size_t i = 0; i < rowBytes; ++i) raw += static_cast<char>((i * 7 + y * 3) & 0xffu);
    }
}

// The raw scanlines: one image, or the seven sub-images of Adam7 interlacing.
Bytes scanlines(const PngPlan& plan)
{
    // Filled in the order the decoder expects it: filter bytes and rows run on with no marks
    // between passes, so the reader finds each pass's size from the image's dimensions alone.
    Bytes raw;
    if (!plan.interlaced) {
        putRows(raw, plan, plan.width, plan.height);
        return raw;
    }
    // Each pass takes the pixels starting at (x0, y0) and stepping by (dx, dy); together the seven
    // cover each pixel once.
    const struct {
        uint32_t x0, y0, dx, dy;
    } passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& pass : passes) {
        // Counts the columns from x0 in steps of dx, rounded up: for width 9 the second pass has
        // (9 - 4 + 7) / 8 = 1. The comparison comes first because the unsigned subtraction would
        // wrap for an image narrower than x0.
        const uint32_t w = plan.width > pass.x0 ? (plan.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const uint32_t h = plan.height > pass.y0 ? (plan.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        // An empty pass must add nothing, not even filter bytes.
        if (w > 0 && h > 0) putRows(raw, plan, w, h);
    }
    return raw;
}

Bytes png(const PngPlan& plan)
{
    // No zero byte occurs in the signature, so building the string from a plain literal keeps all
    // eight bytes.
    Bytes out = "\x89PNG\r\n\x1a\n";
    Bytes header;
    put32be(header, plan.width);
    put32be(header, plan.height);
    header += static_cast<char>(plan.bitDepth);
    header += static_cast<char>(plan.colourType);
    header += '\0';  // deflate
    header += '\0';  // adaptive filtering
    header += static_cast<char>(plan.interlaced ? 1 : 0);
    putChunk(out, "IHDR", header);
    // These go between the header and the pixels in the order the plan lists them; a palette has
    // to come before its transparency.
    for (const auto& [type, data] : plan.chunksBeforeData) putChunk(out, type, data);
    const Bytes raw = scanlines(plan);
    // The worst-case size, so the packed data is sure to fit. The same variable goes in as the
    // room available and comes back as the bytes used, to which the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", "");
    return out;
}

// All 256 entries are given, so each index byte putRows can produce has a colour.
Bytes palette()
{
    Bytes colours;
    for (int i = 0; i < 256; ++i) {
        colours += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i / 2)};
    }
    return colours;
}

Bytes transparency()
{
    // Alphas 0, 16 and so on up to 240 for the first sixteen entries; PNG treats palette entries
    // past the end of this list as opaque.
    Bytes alphas;
    for (int i = 0; i < 16; ++i) alphas += static_cast<char>(i * 16);
    return alphas;
}

std::vector<PngPlan> pngPlans()
{
    Bytes gamma;
    put32be(gamma, 45455);
    Bytes physical;
    put32be(physical, 2835);
    put32be(physical, 2835);
    physical += '\1';
    // The last plan is far below the atlas's minimum size; the others meet it exactly. The text
    // chunk's length is given as 11 because its keyword ends in a zero byte, where a plain literal
    // would stop.
    return {
        {"grey8.png", sheetWidth, sheetHeight, 8, 0, false, {{"gAMA", gamma}}},
        {"grey1.png", sheetWidth, sheetHeight, 1, 0, false, {}},
        {"palette8-trns.png", sheetWidth, sheetHeight, 8, 3, false, {{"PLTE", palette()}, {"tRNS", transparency()}}},
        {"grey-alpha8-text.png", sheetWidth, sheetHeight, 8, 4, false, {{"tEXt", Bytes("Title\0sheet", 11)}}},
        {"rgb8-srgb-phys.png", sheetWidth, sheetHeight, 8, 2, false, {{"sRGB", Bytes(1, '\0')}, {"pHYs", physical}}},
        {"rgb16-interlaced.png", sheetWidth, sheetHeight, 16, 2, true, {}},
        {"rgba8-interlaced-small.png", 9, 7, 8, 6, true, {}},
    };
}

// WAV ---------------------------------------------------------------------------------------

struct WavPlan {
    const char* name;
    int channels, rate, bits;
    int frames;
    bool formatWithExtraSize;  // an 18-byte format chunk, as some writers make it
    int listBytes;             // a LIST chunk of this length before the data (odd: padded), or none
};

Bytes wav(const WavPlan& plan)
{
    Bytes format;
    put16le(format, 1);  // PCM
    put16le(format, static_cast<uint32_t>(plan.channels));
    put32le(format, static_cast<uint32_t>(plan.rate));
    // Bytes for one sample of every channel: stereo at 16 bits gives 2 * 16 / 8 = 4, and so 44100
    // * 4 = 176400 bytes a second in the next field.
    const int frameBytes = plan.channels * plan.bits / 8;
    put32le(format, static_cast<uint32_t>(plan.rate * frameBytes));
    put16le(format, static_cast<uint32_t>(frameBytes));
    put16le(format, static_cast<uint32_t>(plan.bits));
    if (plan.formatWithExtraSize) put16le(format, 0);

    Bytes body = "WAVE";
    // The padding byte keeps the next chunk on an even offset. It is left out of the chunk's own
    // length but counted in the RIFF length, which is taken from the whole body.
    auto putChunkLe = [&body](const Bytes& tag, const Bytes& data) {
        body += tag;
        put32le(body, static_cast<uint32_t>(data.size()));
        body += data;
        if (data.size() % 2 != 0) body += '\0';
    };
    putChunkLe("fmt ", format);
    // The length 20 is explicit because the text holds zero bytes. Cutting it to 16 ends just
    // after "card"; 17 keeps one zero more, so the chunk is odd and gains a padding byte.
    if (plan.listBytes > 0) putChunkLe("LIST", Bytes("INFOINAM\5\0\0\0card\0\0\0\0", 20).substr(0, plan.listBytes));
    Bytes samples;
    // As 37 is odd, the pattern runs through all 256 byte values before it repeats; the stereo
    // plans' 64 frames of 4 bytes are exactly one round.
    for (int i = 0; i < plan.frames * frameBytes; ++i) samples += static_cast<char>((i * 37) & 0xff);
    putChunkLe("data", samples);
    Bytes out = "RIFF";
    // Counts what follows this field, so not the first 8 bytes of the file: for mono8.wav 4 + (8 +
    // 16) + (8 + 100) = 136.
    put32le(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

const WavPlan wavPlans[] = {
    {"mono8.wav", 1, 8000, 8, 100, false, 0},
    {"stereo16-list.wav", 2, 44100, 16, 64, false, 16},
    {"stereo16-odd-list.wav", 2, 44100, 16, 64, false, 17},  // odd before the data: refused
    {"mono16-format18.wav", 1, 22050, 16, 33, true, 0},
};

bool write(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

// Exits with 2 on wrong usage and 1 if a seed could not be written. Directories that already exist
// are kept, and seeds of the same name are replaced.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_DIR\n", argv[0]);
        return 2;
    }
    const fs::path seeds = argv[1];
    fs::create_directories(seeds / "sheet");
    fs::create_directories(seeds / "sample");
    bool ok = true;
    // The write stands before "&& ok" so that it still runs after an earlier failure; the other
    // way round, one failed seed would skip the rest.
    for (const PngPlan& plan : pngPlans()) ok = write(seeds / "sheet" / plan.name, png(plan)) && ok;
    for (const WavPlan& plan : wavPlans) ok = write(seeds / "sample" / plan.name, wav(plan)) && ok;
    return ok ? 0 : 1;
}
