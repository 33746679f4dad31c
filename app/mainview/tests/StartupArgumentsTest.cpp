#include "StartupArguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvix {
namespace {

StartupArguments parse(std::vector<std::string> args) { return parseStartupArguments(args); }

TEST(StartupArgumentsTest, WhatEachCommandLineMeans) {
    struct Case {
        std::vector<std::string> args;
        StartupKind kind;
        const char* image;  // nullptr: none
    };
    const Case cases[] = {
        {{}, StartupKind::Run, nullptr},
        {{"shot1.bmp"}, StartupKind::Run, "shot1.bmp"},
        {{"/data/a b.bmp"}, StartupKind::Run, "/data/a b.bmp"},
        {{"--help"}, StartupKind::Help, nullptr},
        {{"-h"}, StartupKind::Help, nullptr},
        {{"--version"}, StartupKind::Version, nullptr},
        // --help and --version win over a file and over anything wrong before or after them.
        {{"shot1.bmp", "--version"}, StartupKind::Version, nullptr},
        {{"--bogus", "--help"}, StartupKind::Help, nullptr},
        {{"a.bmp", "b.bmp", "--help"}, StartupKind::Help, nullptr},
        // After "--" every argument is a file name, also one that looks like an option.
        {{"--", "--help"}, StartupKind::Run, "--help"},
        {{"--", "-dash.bmp"}, StartupKind::Run, "-dash.bmp"},
        {{"-"}, StartupKind::Run, "-"},
        {{"--bogus"}, StartupKind::UsageError, nullptr},
        {{"-x", "shot1.bmp"}, StartupKind::UsageError, nullptr},
        {{"a.bmp", "b.bmp"}, StartupKind::UsageError, nullptr},
        {{""}, StartupKind::UsageError, nullptr},
    };
    for (const Case& c : cases) {
        const StartupArguments parsed = parse(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.kind, c.kind) << shown;
        EXPECT_EQ(parsed.imagePath.has_value(), c.image != nullptr) << shown;
        if (c.image != nullptr && parsed.imagePath) {
            EXPECT_EQ(*parsed.imagePath, c.image) << shown;
        }
        EXPECT_EQ(parsed.problem.empty(), c.kind != StartupKind::UsageError) << shown;
    }
}

TEST(StartupArgumentsTest, UsageErrorNamesTheFirstProblem) {
    EXPECT_EQ(parse({"--bogus", "a.bmp", "b.bmp"}).problem, "unknown option '--bogus'");
    EXPECT_EQ(parse({"a.bmp", "b.bmp", "--bogus"}).problem, "only one image can be opened at start-up");
}

}  // namespace
}  // namespace quorvix
