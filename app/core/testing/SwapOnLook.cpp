// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SwapOnLook.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace quorvix::testing {
namespace {

// The one armed path of the test process (tests of one executable run one at a time).
struct Armed {
    std::mutex mutex;
    std::string path;
    bool swapped = false;
};

Armed& armed() {
    static Armed state;
    return state;
}

void swapIfArmed(const char* path, int lookResult, const struct stat* seen) {
    if (lookResult != 0 || !S_ISREG(seen->st_mode)) return;
    Armed& a = armed();
    std::lock_guard lock(a.mutex);
    if (a.path.empty() || a.swapped || a.path != path) return;
    ::unlink(path);
    ::mkfifo(path, 0600);
    a.swapped = true;
}

}  // namespace

FifoAfterLook::FifoAfterLook(std::string path) {
    std::lock_guard lock(armed().mutex);
    armed().path = std::move(path);
    armed().swapped = false;
}

FifoAfterLook::~FifoAfterLook() {
    std::lock_guard lock(armed().mutex);
    armed().path.clear();
}

bool FifoAfterLook::swapped() const {
    std::lock_guard lock(armed().mutex);
    return armed().swapped;
}

bool returnsWithoutWaitingOn(const std::string& fifoPath, const std::function<void()>& read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return true;
    // A reader blocked in open() on the FIFO is released by a writer's open.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    return false;
}

}  // namespace quorvix::testing

// The look itself, interposed for the whole test executable: the real stat, then the
// swap when the path is armed.
extern "C" int stat(const char* path, struct stat* buf) noexcept {
    using Real = int (*)(const char*, struct stat*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "stat"));
    const int result = real(path, buf);
    quorvix::testing::swapIfArmed(path, result, buf);
    return result;
}
