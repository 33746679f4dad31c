// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A ZVQ file written by a converter, read back for the tests: header and pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterTestSupport.h"
#include "ZvqHeader.h"

namespace convtest {

// Reads a ZVQ file back into a parsed header and its pixel values. A bad header or a wrong file
// length is recorded as a non-fatal test failure, so the caller still gets whatever could be read.
struct ZvqFile {
    zvq::ZvqHeader header;
    std::vector<double> values;  // bottom row first, as stored
};

inline ZvqFile readZvqFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    ZvqFile file;
    const auto parse = zvq::parseHeader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(parse.ok()) << path;
    file.header = parse.header;
    const std::size_t count = static_cast<std::size_t>(file.header.width) * static_cast<std::size_t>(file.header.height);
    EXPECT_EQ(bytes.size(), zvq::kHeaderBytes + 4 * count) << path;
    // The second condition stops at the last whole 4-byte word, so a short file fails the length
    // check above without being read past its end.
    for (std::size_t i = 0; i < count && zvq::kHeaderBytes + 4 * i + 4 <= bytes.size(); ++i) {
        const std::uint32_t word = le32(bytes, zvq::kHeaderBytes + 4 * i);
        if (file.header.isFloat()) {
            float f;
            std::memcpy(&f, &word, 4);
            file.values.push_back(f);
        } else {
            file.values.push_back(static_cast<std::int32_t>(word));
        }
    }
    return file;
}

}  // namespace convtest
