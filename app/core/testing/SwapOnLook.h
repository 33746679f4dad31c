// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Test fixtures for a reader that looks at a file's name before it opens it: the file is
// swapped for a FIFO right after the look (the race a reader must survive), and a
// watchdog that frees a reader left waiting on a FIFO so that the test fails instead of
// hanging.
#include <functional>
#include <string>

namespace quorvix::testing {

// While alive, the first stat() of exactly this path (by the code under test, or by
// the standard library for it) replaces the regular file there by a FIFO just after
// the look has seen a regular file.
class FifoAfterLook {
public:
    explicit FifoAfterLook(std::string path);
    ~FifoAfterLook();
    FifoAfterLook(const FifoAfterLook&) = delete;
    FifoAfterLook& operator=(const FifoAfterLook&) = delete;
    // Whether the swap has happened.
    bool swapped() const;
};

// Runs read() on another thread. When it has not returned after a generous wait, the
// FIFO at fifoPath is opened for writing and closed (which ends a reader blocked on it)
// and false is returned; true when read() returned on its own.
bool returnsWithoutWaitingOn(const std::string& fifoPath, const std::function<void()>& read);

}  // namespace quorvix::testing
