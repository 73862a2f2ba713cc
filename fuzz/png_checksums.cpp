// PNG chunk checksums: CRC-32 over the chunk's type and data, stored big-endian after the data.
#include "png_checksums.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Walks the chunks of an in-memory PNG from just past the signature and overwrites each stored
// checksum in place, leaving every other byte and the size alone. Input without the signature is
// not touched.
constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t lengthSize = 4;
constexpr size_t typeSize = 4;
constexpr size_t checksumSize = 4;
constexpr uint32_t crcPolynomial = 0xedb88320u;  // reflected CRC-32, as zlib and PNG use

uint32_t crc32(const unsigned char* data, size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crcPolynomial & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t readBigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void writeBigEndian32(unsigned char* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

}  // namespace

void repairPngChecksums(DataBytes& bytes)
{
    if (bytes.size() < sizeof pngSignature || std::memcmp(bytes.data(), pngSignature, sizeof pngSignature) != 0) {
        return;
    }
    size_t at = sizeof pngSignature;
    while (at + lengthSize + typeSize + checksumSize <= bytes.size()) {
        const uint64_t length = readBigEndian32(bytes.data() + at);
        // The loop condition keeps this subtraction from wrapping. A length running past the end
        // stops the walk, with earlier chunks already rewritten.
        if (length > bytes.size() - at - lengthSize - typeSize - checksumSize) return;
        const size_t checked = typeSize + static_cast<size_t>(length);
        unsigned char* type = bytes.data() + at + lengthSize;
        writeBigEndian32(type + checked, crc32(type, checked));
        // A first chunk of length 13 has checked = 17, so at moves from 8 to 33.
        at += lengthSize + checked + checksumSize;
    }
}
