#pragma once

#include <string>

namespace velmorad::testing {

// Names each case of a parameterised test table after its name field.
inline constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace velmorad::testing
