// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Starting converters: lookup, inherited environment, exit codes and failed runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "ConverterRunner.h"
#include "CoreTestFixture.h"
#include "ErrorMessageTable.h"
#include "CoreMessages.h"
#include "Folders.h"

namespace quorvix::testing {
namespace {

// Checks converter lookup and runs with small shell scripts in place of real converters. Scripts
// go into a fake folder at the front of PATH, are started through runConverter or
// runConverterReporting, and are judged by the returned value, the messages recorded in sink and
// the files they leave behind. Messages pile up in sink, so a test that checks several runs clears
// it in between. The base fixture puts PATH back after each test.
class ConverterRunnerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The space in the name makes lookups through this folder fail if a path is ever split at
        // blanks.
        bin = dir.path() / "fake bin";
        fs::create_directory(bin);
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    // A shell-script converter on PATH.
    void script(const std::string& name, const std::string& body, mode_t mode = 0755) {
        const fs::path p = bin / name;
        convtest::writeText(p.string(), "#!/bin/sh\n" + body + "\n");
        ::chmod(p.c_str(), mode);
    }
    fs::path bin;
};

// runConverter hands the exit code back without a message, even when it is not 0. Turning a code
// into its table text and a false result is left to runConverterReporting, as code 20 shows.
TEST_F(ConverterRunnerTest, ExitCodesInTableRangePassThrough) {
    for (int code : {0, 1, 7, 28, 50}) {
        script("qvx-exit", "exit " + std::to_string(code));
        EXPECT_EQ(runConverter(*session, "qvx-exit"), code);
    }
    EXPECT_TRUE(messages().empty());

    script("qvx-exit", "exit 20");
    EXPECT_FALSE(runConverterReporting(*session, "qvx-exit"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Error - when opening BMP input file"});
    sink.messages.clear();
    script("qvx-exit", "exit 0");
    EXPECT_TRUE(runConverterReporting(*session, "qvx-exit"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ConverterRunnerTest, FailedRunsNameTheConverter) {
    // The first code past the message table's last row.
    const std::string unknownCode = std::to_string(zvq::kErrorRowCount);
    // Table rows count from 0, so with n rows the last known code is n - 1 and n has no text. The
    // count must stay below 256, since an exit status keeps 8 bits.
    script("qvx-code", "exit " + unknownCode);
    // $$ is the script's own shell, so the run ends by a signal and there is no exit code to
    // report.
    script("qvx-signal", "kill -KILL $$");
    // Without execute permission the file is treated as if it were missing and gets the same
    // message.
    script("qvx-noexec", "exit 0", 0644);
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"qvx-missing", msg::converterNotFound("qvx-missing", converterFolders())},
        {"qvx-noexec", msg::converterNotFound("qvx-noexec", converterFolders())},
        {"qvx-code", "Error - converter qvx-code returned the unknown exit code " + unknownCode},
        {"qvx-signal", "Error - converter qvx-signal ended abnormally"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.messages.clear();
        EXPECT_EQ(runConverter(*session, c.name), kConverterRunFailed);
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        // The caller adds nothing: one message per failed run.
        sink.messages.clear();
        EXPECT_FALSE(runConverterReporting(*session, c.name));
        EXPECT_EQ(messages().size(), 1u);
    }
}

TEST_F(ConverterRunnerTest, ChildSeesTheRunsVariablesOverTheInheritedOnes) {
    const std::string out = (dir.path() / "seen.txt").string();
    // The bars keep the three values apart even if one is empty, and the quotes preserve blanks.
    // QVX_OUT reaches the script by inheritance alone, so the output file also depends on the
    // environment being passed on.
    script("qvx-echo", "printf '%s|%s|%s' \"$WNX_INFN\" \"$WNX_OUTFN\" \"$QVX_OTHER\" > \"$QVX_OUT\"");
    ASSERT_EQ(::setenv("QVX_OUT", out.c_str(), 1), 0);
    ASSERT_EQ(::setenv("QVX_OTHER", "inherited", 1), 0);
    // One name is set here and overridden for the run, the other is unset here and added for the
    // run, which covers both ways a run's variable can meet the inherited ones.
    ASSERT_EQ(::setenv("WNX_INFN", "the program's own", 1), 0);
    ::unsetenv("WNX_OUTFN");
    ASSERT_EQ(runConverter(*session, "qvx-echo", {{"WNX_INFN", "/a folder/with spaces/x.bmp"}, {"WNX_OUTFN", "second"}}),
              0);
    EXPECT_EQ(convtest::readText(out), "/a folder/with spaces/x.bmp|second|inherited");
    // The program's environment is left as it was.
    EXPECT_STREQ(std::getenv("WNX_INFN"), "the program's own");
    EXPECT_EQ(std::getenv("WNX_OUTFN"), nullptr);
    ::unsetenv("QVX_OUT");
    ::unsetenv("QVX_OTHER");
    ::unsetenv("WNX_INFN");
}

TEST_F(ConverterRunnerTest, VariablesThatCannotBePassedStopTheRun) {
    const std::string ran = (dir.path() / "ran").string();
    script("qvx-touch", "touch '" + ran + "'");
    // An environment entry is NAME=value ended by a NUL: a NUL in the value would cut it short,
    // and an = in the name would move the split. The explicit length 3 keeps the NUL inside the
    // string.
    const ConverterVariables cases[] = {
        {{"WNX_INFN", std::string("a\0b", 3)}},
        {{"WNX=INFN", "x"}},
        {{"", "x"}},
    };
    for (const ConverterVariables& variables : cases) {
        sink.messages.clear();
        EXPECT_FALSE(runConverterReporting(*session, "qvx-touch", variables));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kCannotSetVariable)});
    }
    // The script would have created this file, so its absence shows that no case got as far as
    // starting it.
    EXPECT_FALSE(fs::exists(ran));
}

TEST_F(ConverterRunnerTest, OwnFolderComesBeforePath) {
    // The test executable lives beside the built converters.
    const std::string own = convtest::binaryPath("bmp2zvq");
    if (!fs::exists(own)) GTEST_SKIP() << "bmp2zvq not built";
    // This copy sits in the first PATH folder, so it would be found if PATH were searched before
    // the program's own folder.
    script("bmp2zvq", "exit 9");
    EXPECT_EQ(findConverter("bmp2zvq"), own);
    EXPECT_EQ(findConverter("qvx-none"), std::nullopt);
}

// A converter is run only from the program's own folder or an absolute PATH entry: one
// planted in a relative entry (".", "bin", the empty entry), which names a folder below
// wherever the program was started, is never run, and the message names the folders
// that were searched.
TEST_F(ConverterRunnerTest, RelativePathEntriesAreNeverSearched) {
    const fs::path started = dir.path() / "images";
    fs::create_directories(started / "bin");
    const std::string ran = (dir.path() / "ran").string();
    for (const fs::path& folder : {started, started / "bin"}) {
        convtest::writeText((folder / "qvx-planted").string(), "#!/bin/sh\ntouch '" + ran + "'\n");
        ::chmod((folder / "qvx-planted").c_str(), 0755);
    }
    // The working folder belongs to the whole process, so it must be put back for later tests. The
    // loop uses EXPECT, which carries on after a failure, so the restoring line is still reached.
    const fs::path previous = fs::current_path();
    fs::current_path(started);
    // "." and the empty entry lead to the started folder, "bin" and "./bin" to the one below it,
    // so a planted copy is within reach of each entry.
    for (const char* entry : {".", "bin", "./bin", ""}) {
        SCOPED_TRACE(std::string("PATH entry '") + entry + "'");
        ::setenv("PATH", (std::string(entry) + ":/usr/bin:/bin").c_str(), 1);
        sink.messages.clear();
        EXPECT_EQ(findConverter("qvx-planted"), std::nullopt);
        EXPECT_EQ(runConverter(*session, "qvx-planted"), kConverterRunFailed);
        EXPECT_FALSE(fs::exists(ran)) << "the planted converter ran";
        // The program's folder comes first, then the absolute entries in PATH order:
        // ".:/usr/bin:/bin" adds just /usr/bin and /bin.
        std::vector<std::string> searched{programFolder(), "/usr/bin", "/bin"};
        EXPECT_EQ(converterFolders(), searched);
        EXPECT_EQ(messages(), std::vector<std::string>{msg::converterNotFound("qvx-planted", searched)});
    }
    fs::current_path(previous);
    EXPECT_EQ(msg::converterNotFound("x", {"/opt/q/bin/", "/usr/bin"}),
              "Error - cannot run converter x: not found in /opt/q/bin/, /usr/bin");
}

}  // namespace
}  // namespace quorvix::testing
