// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "StartupArguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvix {
namespace {

// Checks two start-up decisions that depend on the command line: what the program is to do, and
// whether a display can be reached. Parsing gives a kind, an optional image path and a problem
// text that is filled for usage errors. The display check first merges the arguments with the
// environment values and then judges the result. Most rules are rows of a table, so a new rule
// usually needs just another row.
StartupArguments parse(std::vector<std::string> args) { return parseStartupArguments(args); }

TEST(StartupArgumentsTest, WhatEachCommandLineMeans) {
    struct Case {
        std::vector<std::string> args;
        StartupKind kind;
        const char* image;  // nullptr: none
    };
    // A lone "-" counts as a file name although it starts like an option, while an empty argument
    // is a usage error and is not skipped.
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
        // All rows share the same checks, so each message carries the arguments to show which row
        // failed.
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.kind, c.kind) << shown;
        EXPECT_EQ(parsed.imagePath.has_value(), c.image != nullptr) << shown;
        // EXPECT_EQ goes on after a failure, so the path is tested again here; otherwise a missing
        // one would be dereferenced.
        if (c.image != nullptr && parsed.imagePath) {
            EXPECT_EQ(*parsed.imagePath, c.image) << shown;
        }
        EXPECT_EQ(parsed.problem.empty(), c.kind != StartupKind::UsageError) << shown;
    }
}

TEST(StartupArgumentsTest, UsageErrorNamesTheFirstProblem) {
    // Arguments are judged from left to right. Here the option comes first; in the next line the
    // second image precedes it, so the message is about the images and does not mention the
    // option.
    EXPECT_EQ(parse({"--bogus", "a.bmp", "b.bmp"}).problem, "unknown option '--bogus'");
    EXPECT_EQ(parse({"a.bmp", "b.bmp", "--bogus"}).problem, "only one image can be opened at start-up");
}

}  // namespace
}  // namespace quorvix

namespace quorvix {
namespace {

TEST(StartupArgumentsTest, DisplayIsCheckedBeforeQtWouldAbort) {
    struct Case {
        std::vector<std::string> args;
        const char* platform;
        const char* display;
        const char* wayland;
        bool available;
    };
    // The three values are the platform name, DISPLAY and the Wayland display; an empty one counts
    // as unset. A named platform needs its own kind of display, so "xcb" with only a Wayland value
    // fails. In a list separated by ";" one reachable entry is enough, which is why "wayland;xcb"
    // passes with ":0" alone. The offscreen, vnc and minimal platforms pass without a display.
    const Case cases[] = {
        {{}, nullptr, nullptr, nullptr, false},
        {{}, "", "", "", false},
        {{}, nullptr, ":0", nullptr, true},
        {{}, nullptr, nullptr, "wayland-0", true},
        {{}, "xcb", nullptr, "wayland-0", false},
        {{}, "xcb", ":99", nullptr, true},
        {{}, "wayland", ":0", nullptr, false},
        {{}, "wayland;xcb", ":0", nullptr, true},
        {{}, "offscreen", nullptr, nullptr, true},
        {{}, "vnc:size=800x600", nullptr, nullptr, true},
        // The arguments Qt takes win over the variables.
        {{"-platform", "offscreen"}, "xcb", nullptr, nullptr, true},
        {{"--platform", "xcb"}, "offscreen", nullptr, nullptr, false},
        {{"-platform=minimal"}, nullptr, nullptr, nullptr, true},
        {{"-display", ":1"}, "xcb", nullptr, nullptr, true},
        // After "--" an argument is an image name.
        {{"--", "-platform", "offscreen"}, nullptr, nullptr, nullptr, false},
        // A lone "-platform" at the end names nothing.
        {{"-platform"}, nullptr, ":0", nullptr, true},
    };
    for (const Case& c : cases) {
        // Merging comes first because arguments override variables: "-display :1" makes "xcb"
        // available with DISPLAY unset, and "--platform xcb" makes the check fail although the
        // variable says "offscreen".
        const DisplayEnvironment e = displayEnvironment(c.args, c.platform, c.display, c.wayland);
        EXPECT_EQ(displayAvailable(e), c.available)
            << ::testing::PrintToString(c.args) << " platform=" << (c.platform ? c.platform : "(unset)")
            << " DISPLAY=" << (c.display ? c.display : "(unset)");
    }
}

}  // namespace
}  // namespace quorvix
