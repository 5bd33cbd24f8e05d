#pragma once

#include <ostream>
#include <string>

namespace velmorad::testing {

// Names each case of a parameterised test table after its name field.
inline constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// Prints a case of such a table by its name instead of dumping its bytes;
// a test brings it in with `using velmorad::testing::PrintTo;`.
template <typename Case>
requires requires(const Case& c, std::ostream& os) {
    os << c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace velmorad::testing
