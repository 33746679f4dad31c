// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A session whose storage is kept between fuzz inputs. Making a new session for every
// input allocates and clears a few hundred kilobytes, which under AddressSanitizer costs
// more than the reading being tested; instead each input starts from a copy of a
// session as the program creates it, which gives exactly the same state.
#include <memory>

#include "Session.h"

namespace fuzzing {

class ReusedSession {
public:
    ReusedSession();
    // The session as std::make_unique<Session>(sink) would make it.
    quorvix::Session& fresh(quorvix::ErrorSink& sink);

private:
    std::unique_ptr<quorvix::Session> session_;
};

}  // namespace fuzzing
