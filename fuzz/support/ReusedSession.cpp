// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ReusedSession.h"

namespace fuzzing {
namespace {

// Lets one session object be used again by copying a static blank session over it, instead of
// building a new one for each input.
const quorvix::Session& blankSession() {
    static quorvix::RecordingErrorSink unusedSink;
    static const auto blank = std::make_unique<quorvix::Session>(unusedSink);
    return *blank;
}

}  // namespace

ReusedSession::ReusedSession() : session_(std::make_unique<quorvix::Session>(blankSession())) {}

quorvix::Session& ReusedSession::fresh(quorvix::ErrorSink& sink) {
    *session_ = blankSession();
    // Set after the assignment, which overwrites the whole session.
    session_->errors = &sink;
    return *session_;
}

}  // namespace fuzzing
