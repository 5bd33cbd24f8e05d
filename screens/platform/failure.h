#pragma once

#include <string>

namespace velmorad::screens {

// Printing or the help viewer failed: what failed and what the user can do,
// in plain words for the notice e3. Empty when nothing failed.
struct Failure {
    std::string what;
    std::string remedy;

    [[nodiscard]] bool failed() const { return !what.empty(); }
};

}  // namespace velmorad::screens
