// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A session with a recording error sink and its own folders: a TMP folder whose name
// has spaces, an AppData folder and a folder for images, all under one fresh temporary
// folder that is removed afterwards. The variables the tests touch are restored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ConverterTestSupport.h"
#include "Session.h"

namespace quorvix::testing {

namespace fs = std::filesystem;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TMP", "TMPDIR", "AppData", "XDG_CONFIG_HOME", "HOME", "PATH", "WNX_INFN",
                                 "WNX_ZVQOUTFN", "WNX_ZVQINFN", "WNX_OUTFN", "WNX_ERROUTFN"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        tmp = dir.path() / "tmp with spaces";
        images = dir.path() / "images";
        fs::create_directories(tmp);
        fs::create_directories(images);
        ::setenv("TMP", tmp.c_str(), 1);
        ::setenv("AppData", (dir.path() / "appdata").c_str(), 1);
        session = std::make_unique<Session>(sink);
        session->tempFolder = tmp.string();
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    std::string image(const std::string& name) const { return (images / name).string(); }
    bool tempZvqExists() const { return fs::exists(tmp / "Tmp.zvq"); }
    const std::vector<std::string>& messages() const { return sink.messages; }

    convtest::TempDir dir;
    fs::path tmp;
    fs::path images;
    RecordingErrorSink sink;
    std::unique_ptr<Session> session;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A grey 24- or 32-bit BMP whose pixel at 1-based (x, y), y = 1 the bottom row, has the value v(x, y).
inline void writeGreyBmp(const std::string& path, int width, int height, int bitCount,
                         const std::function<std::uint8_t(int x, int y)>& v) {
    convtest::writeBytes(path, convtest::makeBmp(width, height, bitCount, [&](int x, int y) {
                             std::uint8_t g = v(x + 1, y + 1);
                             return convtest::Bgr{g, g, g};
                         }));
}

}  // namespace quorvix::testing
