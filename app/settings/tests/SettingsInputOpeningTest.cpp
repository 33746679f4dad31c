// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The settings readers open their file once and check what they opened: a FIFO at the
// name, also one swapped in for the file just after a look at its name, is refused at
// once with the reader's own message instead of leaving the program waiting for a writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "AnalysisSettingsFile.h"
#include "DisplaySettingsFile.h"
#include "InitialValuesFile.h"
#include "SettingsMessages.h"
#include "SettingsLineFormat.h"
#include "SettingsTestSupport.h"
#include "SwapOnLook.h"
#include "TestImages.h"

namespace quorvix {
namespace {

TEST(SettingsInputOpening, AFifoAtTheNameIsRefusedWithTheReadersMessage) {
    struct Reader {
        const char* what;
        std::function<bool(Session&, const std::string&)> read;
        std::vector<std::string> records;  // a good file
        std::string_view message;
    };
    const Reader readers[] = {
        {"initial values", readInitialValues, {"0", "0.00", "0", "0.00"}, settings_messages::kReadInitialValues},
        {"display settings", readDisplaySettings, {"100", "0", "0", "0.00", "11", "0", "0.00", "210"},
         settings_messages::kReadDisplaySettings},
        {"analysis settings", readAnalysisSettings,
         {"0", "1", "1", "1", "20", "10", "0", "1", "1", "20", "10", "0", "0", "0", "11", "0", "210"},
         settings_messages::kReadAnalysisSettings},
    };
    for (const Reader& r : readers) {
        for (const bool swappedAfterLook : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (swappedAfterLook ? ", swapped after a look" : ", planted"));
            testing::TempDir dir;
            RecordingErrorSink sink;
            auto session = testing::makeSession(sink);
            testing::loadIntImage(*session, 20, 10, [](int x, int y) { return x * 10 + y; });
            const std::string path = dir.file("settings.txt");
            ASSERT_TRUE(writeSettingsFile(path, r.records));
            if (!swappedAfterLook) {
                ASSERT_EQ(::unlink(path.c_str()), 0);
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            }
            testing::FifoAfterLook swap(path);
            bool read = true;
            EXPECT_TRUE(testing::returnsWithoutWaitingOn(path, [&] { read = r.read(*session, path); }))
                << "the reader waited on a FIFO";
            if (!swappedAfterLook || swap.swapped()) {
                EXPECT_FALSE(read);
                EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(r.message)});
            } else {
                // Nothing looked at the name first: the file read was the settings file.
                EXPECT_TRUE(read);
                EXPECT_TRUE(sink.messages.empty());
            }
        }
    }
}

}  // namespace
}  // namespace quorvix
