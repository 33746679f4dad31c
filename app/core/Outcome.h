// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What an engine routine gives back when it may refuse: its result, or a Refusal whose
// text says why (a message ready to show). The engine does not show it; the window shows
// it in a message box, the command-line tool prints it, a test reads it.
#include <string>
#include <variant>

namespace quorvix {

struct Refusal {
    std::string reason;
};

// The result of a routine that gives nothing back but may refuse.
struct Done {};

template <typename T>
using Outcome = std::variant<T, Refusal>;

// The refusal held by outcome, or nullptr when it holds a result.
template <typename T>
const Refusal* refusalOf(const Outcome<T>& outcome) {
    return std::get_if<Refusal>(&outcome);
}

}  // namespace quorvix
