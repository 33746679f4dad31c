// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The file-writing paths: a link planted under a name the program or a converter writes
// in a shared folder is replaced, never written through; a converter refuses an output
// (or error file) that is its input; and a failed write leaves no half-written ZVQ file
// in the temporary folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BuildDisplay.h"
#include "ConverterTestSupport.h"
#include "CoreTestFixture.h"
#include "ErrorMessageTable.h"
#include "FileMakers.h"
#include "OpenImage.h"
#include "SaveImage.h"
#include "TestImages.h"
#include "CoreMessages.h"

namespace quorvix::testing {
namespace {

// While alive, no file this process (or a child it starts) writes may grow beyond
// limit bytes: a write past it fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

class FileWritingSafetyTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // A folder everybody may write into, as /tmp is, holds the temporary files.
        shared = dir.path() / "shared";
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
        session->tempFolder = shared.string();
        ::setenv("TMP", shared.c_str(), 1);
        victims = dir.path() / "victims";
        fs::create_directory(victims);
    }

    // A file another user's link would point at, and its content.
    std::string victim(const std::string& name) {
        const std::string path = (victims / name).string();
        convtest::writeText(path, "precious " + name);
        return path;
    }
    void plantLink(const std::string& name, const std::string& target) {
        fs::remove(shared / name);
        fs::create_symlink(target, shared / name);
    }
    void writePicture(const std::string& path, int width, int height) {
        convtest::writeBytes(path, fuzzing::makeBmp({.width = width, .height = height}));
    }

    fs::path shared;
    fs::path victims;
};

TEST_F(FileWritingSafetyTest, LinksPlantedInTheTemporaryFolderAreReplacedNotFollowed) {
    writePicture(image("picture.bmp"), 4, 3);
    struct Operation {
        std::string what;
        std::string writes;  // the name in the temporary folder
        std::function<bool()> run;
    };
    const std::vector<Operation> operations = {
        {"open an image", "Tmp.zvq", [&] { return openImage(*session, image("picture.bmp")); }},
        {"save the image as BMP", "Tmp.zvq",
         [&] {
             loadIntImage(*session, 3, 2, [](int x, int y) { return x * y; });
             return saveImage(*session, image("saved.bmp"));
         }},
        {"save a picture as PGM", "Tmp.zvq",
         [&] {
             writePicture(image("picture.pgm"), 4, 3);
             return savePictureConverted(*session, image("picture.pgm"));
         }},
        {"write the display bitmap", "Pic.Bmp",
         [&] {
             loadIntImage(*session, 3, 2, [](int x, int y) { return x * y; });
             presetDisplayHeader(*session);
             return buildDisplayBuffer(*session);
         }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.what);
        // A link to an existing file, and a dangling one that would create a file elsewhere.
        const std::string existing = victim("existing");
        const std::string dangling = (victims / "created").string();
        for (const std::string& target : {existing, dangling}) {
            plantLink(op.writes, target);
            sink.messages.clear();
            EXPECT_TRUE(op.run()) << (messages().empty() ? "" : messages().front());
            EXPECT_EQ(convtest::readText(existing), "precious existing");
            EXPECT_FALSE(fs::exists(dangling));
            EXPECT_FALSE(fs::is_symlink(shared / op.writes));
        }
    }
}

TEST_F(FileWritingSafetyTest, ConvertersReplaceLinksPlantedAtTheirOutputAndErrorFile) {
    writePicture(image("in.bmp"), 4, 3);
    const std::string zvq = image("in.zvq");
    ASSERT_EQ(convtest::runProgram("bmp2zvq", {image("in.bmp"), zvq, "x"}).exitCode, 0);
    struct Run {
        std::string converter, input;
    };
    for (const Run& r : {Run{"bmp2zvq", image("in.bmp")}, Run{"zvq2bmp", zvq}, Run{"zvq2pgm", zvq},
                         Run{"zvq2fit", zvq}}) {
        SCOPED_TRACE(r.converter);
        const std::string output = victim("output"), errors = victim("errors");
        plantLink("out", output);
        plantLink("out_error.txt", errors);
        const std::string out = (shared / "out").string(), err = (shared / "out_error.txt").string();
        std::vector<std::string> args{r.input, out};
        if (r.converter == "bmp2zvq") args.push_back("x");
        args.push_back(err);
        EXPECT_EQ(convtest::runProgram(r.converter, args).exitCode, 0);
        EXPECT_EQ(convtest::readText(output), "precious output");
        EXPECT_EQ(convtest::readText(errors), "precious errors");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));

        // A failing run writes its message into a file of its own, too.
        plantLink("out_error.txt", errors);
        args[0] = image("missing");
        const int code = convtest::runProgram(r.converter, args).exitCode;
        EXPECT_NE(code, 0);
        EXPECT_EQ(convtest::readText(errors), "precious errors");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(err)));
        EXPECT_EQ(convtest::readText(err), zvq::errorMessageLine(code) + "\n");
    }
}

TEST_F(FileWritingSafetyTest, ConvertersRefuseToWriteOverTheirInput) {
    writePicture(image("in.bmp"), 4, 3);
    ASSERT_EQ(convtest::runProgram("bmp2zvq", {image("in.bmp"), image("in.zvq"), "x"}).exitCode, 0);
    struct Converter {
        std::string name, input;
        int refusal;  // the row of an output that cannot be created
    };
    for (const Converter& c : {Converter{"bmp2zvq", "in.bmp", zvq::kZvqOpenOutput},
                               Converter{"zvq2bmp", "in.zvq", zvq::kBmpOpenOutput},
                               Converter{"zvq2pgm", "in.zvq", zvq::kPgmOpenOutput},
                               Converter{"zvq2fit", "in.zvq", zvq::kFitsCreateFile}}) {
        SCOPED_TRACE(c.name);
        const std::string input = image(c.input);
        const auto original = convtest::readBytes(input);
        fs::create_hard_link(input, image("hard-link"));
        fs::create_symlink(input, image("soft-link"));
        for (const std::string& output :
             {input, (images / "." / c.input).string(), image("hard-link"), image("soft-link")}) {
            SCOPED_TRACE(output);
            std::vector<std::string> args{input, output};
            if (c.name == "bmp2zvq") args.push_back("x");
            args.push_back(image("err.txt"));
            EXPECT_EQ(convtest::runProgram(c.name, args).exitCode, c.refusal);
            EXPECT_EQ(convtest::readBytes(input), original);
            EXPECT_EQ(convtest::readText(image("err.txt")), zvq::errorMessageLine(c.refusal) + "\n");
        }
        // An error file named like the input is not created over it; the message goes
        // to standard error instead.
        std::vector<std::string> args{input, image("no-such-folder/out")};
        if (c.name == "bmp2zvq") args.push_back("x");
        args.push_back(input);
        const auto run = convtest::runProgram(c.name, args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.errorText, zvq::errorMessageLine(run.exitCode) + "\n");
        EXPECT_EQ(convtest::readBytes(input), original);
        fs::remove(image("hard-link"));
        fs::remove(image("soft-link"));
    }
}

TEST_F(FileWritingSafetyTest, FailedWritesLeaveNoTemporaryZvqBehind) {
    writePicture(image("picture.bmp"), 64, 64);  // a 16 640-byte ZVQ file
    loadIntImage(*session, 64, 64, [](int x, int y) { return x * y; });
    const std::vector<std::int32_t> pixels(session->image.intPixels.begin(), session->image.intPixels.end());
    {
        const FileSizeLimit limit(4096);
        // The program's own write of the pixel block fails.
        EXPECT_FALSE(saveImage(*session, image("saved.bmp")));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kWriteTempZvq)});
        EXPECT_FALSE(fs::exists(shared / "Tmp.zvq"));
        EXPECT_FALSE(fs::exists(image("saved.bmp")));

        // bmp2zvq's write fails half-way through the file; the open removes what it left.
        sink.messages.clear();
        EXPECT_FALSE(openImage(*session, image("picture.bmp")));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(zvq::errorMessage(zvq::kZvqWriteImage))});
        EXPECT_FALSE(fs::exists(shared / "Tmp.zvq"));
    }
    EXPECT_EQ(session->image.intPixels, pixels);
    EXPECT_TRUE(fs::is_empty(shared));
}

}  // namespace
}  // namespace quorvix::testing
