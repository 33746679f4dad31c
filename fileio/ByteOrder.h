// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Little-endian loads and stores of 16- and 32-bit fields, independent of the host's
// byte order, and the big-endian words of FITS: the one place the file formats (ZVQ,
// BMP, FITS) turn bytes into numbers.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvix::byteorder {

inline std::uint16_t loadLE16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline std::uint32_t loadLE32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void storeLE16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

inline void storeLE32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Turns 32-bit values between the host's byte order and a file's little-endian order
// in place (the same swap either way); nothing to do on a little-endian host.
template <typename T>
void swapLittleEndianWords(T* values, std::size_t count) {
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char bytes[4];
            std::memcpy(bytes, values + i, 4);
            values[i] = std::bit_cast<T>(loadLE32(bytes));
        }
    } else {
        (void)values;
        (void)count;
    }
}

// Turns 32-bit values between the host's byte order and a file's big-endian order (a
// FITS data unit) in place.
template <typename T>
void swapBigEndianWords(T* values, std::size_t count) {
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native != std::endian::big) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t word;
            std::memcpy(&word, values + i, 4);
            word = __builtin_bswap32(word);
            std::memcpy(values + i, &word, 4);
        }
    } else {
        (void)values;
        (void)count;
    }
}

}  // namespace quorvix::byteorder
